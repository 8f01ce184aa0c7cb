#ifndef CFG2XCF_CLIENTCONFIG_CLIENTCONFIGENTRIES_H_
#define CFG2XCF_CLIENTCONFIG_CLIENTCONFIGENTRIES_H_

#include <cstdint>

#include "util/BlockAllocated.h"
#include "util/LockedList.h"
#include "util/String.h"

// The records held by the lists of a ClientConfig. Each is a plain list
// element: its list owns it and destroys it as its own type. Records are
// allocated in blocks (BlockAllocated), since a damaged file can make
// millions of them; so the records of one type are made and destroyed on
// one thread. A new record holds empty texts and zero integers, the state
// in which the legacy reader fills it.

// One search pattern of the lists pattern1 to pattern4.
class PatternEntry : public ListItem, public BlockAllocated<PatternEntry> {
 public:
  String text;
};

// One entry of the recent playlists or recent files.
class RecentEntry : public ListItem, public BlockAllocated<RecentEntry> {
 public:
  String filename;
  String entry;
};

// One equalizer preset: ten band gains and the master gain. Which preset is
// selected is kept by the configuration (activeequalizer), not here.
class EqualizerPreset : public ListItem, public BlockAllocated<EqualizerPreset> {
 public:
  String name;
  int32_t gain1 = 0;
  int32_t gain2 = 0;
  int32_t gain3 = 0;
  int32_t gain4 = 0;
  int32_t gain5 = 0;
  int32_t gain6 = 0;
  int32_t gain7 = 0;
  int32_t gain8 = 0;
  int32_t gain9 = 0;
  int32_t gain10 = 0;
  int32_t mastergain = 0;
};

// One reverb preset. The legacy file and the document both order its values
// room, width, damp, drywet; each value goes into the field of its name.
// Which preset is selected is kept by the configuration (activereverb).
class ReverbPreset : public ListItem, public BlockAllocated<ReverbPreset> {
 public:
  String name;
  int32_t room = 0;
  int32_t damp = 0;
  int32_t width = 0;
  int32_t drywet = 0;
};

#endif  // CFG2XCF_CLIENTCONFIG_CLIENTCONFIGENTRIES_H_

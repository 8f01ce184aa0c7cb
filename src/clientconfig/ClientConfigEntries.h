#ifndef CFG2XCF_CLIENTCONFIG_CLIENTCONFIGENTRIES_H_
#define CFG2XCF_CLIENTCONFIG_CLIENTCONFIGENTRIES_H_

#include <cstdint>

#include "util/LockedList.h"
#include "util/String.h"

// The records held by the lists of a ClientConfig. Each is a plain list
// element: its list owns it and destroys it as its own type. Constructors
// take texts as C strings (null: empty); the default constructors give empty
// texts and zero integers, the state in which the legacy reader fills them.

// One search pattern of the lists pattern1 to pattern4.
class PatternEntry : public ListItem {
 public:
  explicit PatternEntry(const char* text = nullptr);

  String text;
};

// One entry of the recent playlists or recent files.
class RecentEntry : public ListItem {
 public:
  explicit RecentEntry(const char* filename = nullptr, const char* entry = nullptr);

  String filename;
  String entry;
};

// One equalizer preset: ten band gains and the master gain. Which preset is
// selected is kept by the configuration (activeequalizer), not here.
class EqualizerPreset : public ListItem {
 public:
  EqualizerPreset();
  EqualizerPreset(const char* name, int32_t gain1, int32_t gain2, int32_t gain3, int32_t gain4,
                  int32_t gain5, int32_t gain6, int32_t gain7, int32_t gain8, int32_t gain9,
                  int32_t gain10, int32_t mastergain);

  String name;
  int32_t gain1;
  int32_t gain2;
  int32_t gain3;
  int32_t gain4;
  int32_t gain5;
  int32_t gain6;
  int32_t gain7;
  int32_t gain8;
  int32_t gain9;
  int32_t gain10;
  int32_t mastergain;
};

// One reverb preset. The legacy file and the document both order its values
// room, width, damp, drywet; each value goes into the field of its name.
// Which preset is selected is kept by the configuration (activereverb).
class ReverbPreset : public ListItem {
 public:
  ReverbPreset();
  ReverbPreset(const char* name, int32_t room, int32_t damp, int32_t width, int32_t drywet);

  String name;
  int32_t room;
  int32_t damp;
  int32_t width;
  int32_t drywet;
};

#endif  // CFG2XCF_CLIENTCONFIG_CLIENTCONFIGENTRIES_H_

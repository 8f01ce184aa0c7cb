// The legacy client configuration: the signature "JARVUICFG1001", then the
// fields one after another, without alignment or index. Integers are 4
// bytes little-endian, bools 1 byte, strings a 4-byte count and that many
// bytes; a list is a 4-byte count and that many items.
#include <memory>

#include "clientconfig/ClientConfig.h"
#include "contract/LegacyFileNames.h"
#include "util/LegacyStream.h"

namespace {

void ReadText(LegacyStream* in, String* target) { in->ReadString(target, kLegacyStringLimit); }

template <size_t N>
void ReadArray(LegacyStream* in, int32_t (&array)[N]) {
  for (int32_t& element : array) in->ReadInt32(&element);
}

// One byte that the file holds and the model has no place for.
void SkipIgnoredByte(LegacyStream* in) { in->Skip(1); }

void ReadItem(LegacyStream* in, PatternEntry* item) { ReadText(in, &item->text); }

void ReadItem(LegacyStream* in, RecentEntry* item) {
  ReadText(in, &item->filename);
  ReadText(in, &item->entry);
}

void ReadItem(LegacyStream* in, EqualizerPreset* item) {
  ReadText(in, &item->name);
  in->ReadInt32(&item->gain1);
  in->ReadInt32(&item->gain2);
  in->ReadInt32(&item->gain3);
  in->ReadInt32(&item->gain4);
  in->ReadInt32(&item->gain5);
  in->ReadInt32(&item->gain6);
  in->ReadInt32(&item->gain7);
  in->ReadInt32(&item->gain8);
  in->ReadInt32(&item->gain9);
  in->ReadInt32(&item->gain10);
  in->ReadInt32(&item->mastergain);
}

// The file stores width before damp.
void ReadItem(LegacyStream* in, ReverbPreset* item) {
  ReadText(in, &item->name);
  in->ReadInt32(&item->room);
  in->ReadInt32(&item->width);
  in->ReadInt32(&item->damp);
  in->ReadInt32(&item->drywet);
}

// Reads a counted list and appends its items. An item is begun only while
// the stream is good: the item during which the file ends is kept with what
// it got, and no item follows it. Every item takes at least four bytes, so
// a count larger than the rest of the file can hold yields no more items
// than those bytes hold plus that last one, whatever the count says: time
// and memory stay linear in the file's size. Throws std::bad_alloc.
template <typename T>
void ReadList(LegacyStream* in, LockedList<T>* list) {
  uint32_t count = 0;
  in->ReadUInt32(&count);
  for (uint32_t i = 0; i < count && !in->IsFailed(); ++i) {
    auto item = std::make_unique<T>();
    ReadItem(in, item.get());
    list->AddTail(item.release());
  }
}

}  // namespace

bool ClientConfig::LoadLegacy(const char* legacyName, LegacyRead* read) {
  try {
    LegacyStream in(legacyName != nullptr ? legacyName : kClientConfigFile);
    if (!in.MatchSignature(kClientConfigSignature)) return in.Conclude(read);

    ReadText(&in, &layoutdir);
    ReadText(&in, &presetsdir);
    ReadText(&in, &skindir);
    ReadText(&in, &skinname);
    ReadText(&in, &filenamepattern);
    in.ReadBlock(rawblock, sizeof rawblock);
    in.ReadInt32(&onstartup);
    SkipIgnoredByte(&in);
    in.ReadFlag(&relativepaths);
    in.ReadFlag(&assigndefaultduration);
    in.ReadFlag(&storevolume);
    in.ReadFlag(&restorevolume);
    in.ReadFlag(&removeunidentified);
    in.ReadFlag(&removecorrupt);
    in.ReadFlag(&removeunloadable);
    in.ReadInt32(&stoponnumerrors);
    in.ReadInt32(&calcnumetas);
    in.ReadInt32(&baserepeat);
    in.ReadInt32(&pattern_mode);
    in.ReadFlag(&autoevaluate);
    in.ReadFlag(&lowercasesongname);
    in.ReadFlag(&uppercasefirstletter);
    in.ReadFlag(&stripleadingspaces);
    in.ReadFlag(&autosaveconfigonexit);  // replaced below
    in.ReadFlag(&advancedsearch);
    SkipIgnoredByte(&in);
    in.ReadFlag(&recordplaylist);
    in.ReadFlag(&playsubsongs);
    in.ReadFlag(&randomplay);
    in.ReadFlag(&randomsubsong);
    in.ReadInt32(&repeatmode);
    ReadArray(&in, column);
    in.ReadInt32(&resultmode);
    in.ReadInt32(&rangemode);
    in.ReadFlag(&casesensitive);
    ReadArray(&in, relation);
    ReadArray(&in, usage);
    in.ReadInt32(&matchmode);
    in.ReadInt32(&x);
    in.ReadInt32(&y);
    in.ReadFlag(&forceifhung);
    in.ReadFlag(&forceshutdown);
    in.ReadFlag(&respectplaylists);
    in.ReadFlag(&respectminutes);
    in.ReadFlag(&respectsongends);
    in.ReadFlag(&warn);
    in.ReadInt32(&numseconds);
    in.ReadInt32(&numminutes);
    in.ReadInt32(&numsongends);
    in.ReadInt32(&numplaylists);
    in.ReadInt32(&shutdownmode);
    ReadList(&in, &pattern1);
    ReadList(&in, &pattern2);
    ReadList(&in, &pattern3);
    ReadList(&in, &pattern4);
    ReadList(&in, &recentplaylist);
    ReadList(&in, &recentfile);
    ReadList(&in, &equalizer);
    in.ReadInt32(&activeequalizer);
    in.ReadFlag(&restoreplaylistsviews);
    in.ReadFlag(&advancedcustomization);
    in.ReadFlag(&overwritevolume);
    ReadList(&in, &reverb);
    in.ReadInt32(&activereverb);
    in.ReadFlag(&warnremovenode);
    in.ReadFlag(&warnreevaluate);
    in.ReadInt32(&stickyness);
    wavescope.ReadLegacy(&in);
    levelmeter.ReadLegacy(&in);
    frequencyscope.ReadLegacy(&in);
    sonogram.ReadLegacy(&in);
    stereoscope.ReadLegacy(&in);
    ReadText(&in, &lastprimarylistname);
    in.ReadInt32(&sortmode);
    in.ReadFlag(&warn_removesublists);
    in.ReadFlag(&createsublistsfordirectories);
    in.ReadFlag(&createsublistsforarchives);
    in.ReadFlag(&createsublistsforsubsongs);
    in.ReadFlag(&createsublistsforcuesheets);
    ReadText(&in, &convertchars);
    in.ReadFlag(&infodumpactive);
    ReadText(&in, &infodumptemplate);
    ReadText(&in, &infodumpfilename);
    in.ReadInt32(&backlog);
    ReadText(&in, &traytemplate);
    in.ReadFlag(&abbreviatenumbers);
    ReadText(&in, &themename);
    ReadText(&in, &layoutname);
    ReadArray(&in, configwindowposition);
    // Whatever follows is not part of the configuration.

    modified = 0;
    // A converted configuration always saves on exit, whatever the legacy
    // file held.
    autosaveconfigonexit = 1;
    // A read error is not the end of the file, and a file written while it
    // was read holds neither version: either way the legacy file stays.
    return in.Conclude(read);
  } catch (...) {
    // Running out of memory is the one error raised inside.
    return ReportReadFailure(read, LegacyReadOutcome::kOutOfMemory);
  }
}

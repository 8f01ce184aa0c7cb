/*
 * Constructors for the configuration's list records. Each copies its arguments into the field of
 * the same name. The default constructors delegate with a null name and zero integers.
 */
#include "clientconfig/ClientConfigEntries.h"

// Parameters carry a suffix so that they do not hide the fields they set.

PatternEntry::PatternEntry(const char* textValue) : text(textValue) {}

RecentEntry::RecentEntry(const char* filenameValue, const char* entryValue)
    : filename(filenameValue), entry(entryValue) {}

// Delegates with a null name and eleven zeros: ten band gains, then the master gain.
EqualizerPreset::EqualizerPreset() : EqualizerPreset(nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0) {}

// Each gainN argument goes into the field of the same number, and mastergain comes last.
EqualizerPreset::EqualizerPreset(const char* nameValue, int32_t gain1Value, int32_t gain2Value,
                                 int32_t gain3Value, int32_t gain4Value, int32_t gain5Value,
                                 int32_t gain6Value, int32_t gain7Value, int32_t gain8Value,
                                 int32_t gain9Value, int32_t gain10Value, int32_t mastergainValue)
    : name(nameValue),
      gain1(gain1Value),
      gain2(gain2Value),
      gain3(gain3Value),
      gain4(gain4Value),
      gain5(gain5Value),
      gain6(gain6Value),
      gain7(gain7Value),
      gain8(gain8Value),
      gain9(gain9Value),
      gain10(gain10Value),
      mastergain(mastergainValue) {}

// Delegates with a null name and four zeros.
ReverbPreset::ReverbPreset() : ReverbPreset(nullptr, 0, 0, 0, 0) {}

// Arguments come in field order (room, damp, width, drywet), not the legacy file's order (room,
// width, damp, drywet), so a caller passing values in file order would swap width and damp.
ReverbPreset::ReverbPreset(const char* nameValue, int32_t roomValue, int32_t dampValue,
                           int32_t widthValue, int32_t drywetValue)
    : name(nameValue), room(roomValue), damp(dampValue), width(widthValue), drywet(drywetValue) {}

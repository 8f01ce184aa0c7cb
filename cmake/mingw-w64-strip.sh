#!/bin/sh
# The strip of the MinGW-w64 cross build (`cmake --install --strip` runs
# it). The MinGW-w64 strip writes the time of its run into the PE header
# unless SOURCE_DATE_EPOCH gives one; here the time is 0, as the linker
# writes it with --no-insert-timestamp, so that a stripped program is the
# same whenever it is made.
SOURCE_DATE_EPOCH=0 exec x86_64-w64-mingw32-strip "$@"

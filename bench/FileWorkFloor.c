/* The floor of a conversion pass: the file work no converter can avoid, done
 * file after file as the plainest program does it, each document synced
 * before the next is written, and nothing else. Each line of standard input names a legacy file and
 * the size of its document, "LEGACY_PATH OUTPUT_SIZE", the path relative to the current directory
 * ("jarvui.cfg", "userpresets/a.cfg"), in the order the converter takes them. For each, in turn, it
 * reads the whole legacy file; when OUTPUT_SIZE is a number it writes that many stand-in bytes to a
 * temporary in the file's folder, syncs and closes it and renames it to the
 * document's name (".xcf" in place of ".cfg"). OUTPUT_SIZE "-" is a file the
 * converter leaves in place: it is only read. Then it syncs each folder once
 * and deletes the legacy files it wrote a document for.
 *
 * Usage: FileWorkFloor < LIST
 * The exit status is 0 when all of it succeeded, else 1 with a message. */
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum { kMaxFolders = 16, kPathSize = 4096 };

static void Fail(const char* what, const char* path) {
  fprintf(stderr, "FileWorkFloor: %s %s: %s\n", what, path, strerror(errno));
  exit(1);
}

static void* Allocate(size_t size) {
  void* block = malloc(size == 0 ? 1 : size);
  if (block == NULL) Fail("cannot allocate for", "the stand-in");
  return block;
}

static void ReadWhole(const char* path) {
  static char buffer[1 << 16];
  const int file = open(path, O_RDONLY);
  if (file < 0) Fail("cannot open", path);
  ssize_t got;
  while ((got = read(file, buffer, sizeof buffer)) != 0) {
    if (got < 0 && errno != EINTR) Fail("cannot read", path);
  }
  close(file);
}

static void WriteAll(int file, const char* bytes, size_t size, const char* path) {
  while (size > 0) {
    const ssize_t done = write(file, bytes, size);
    if (done < 0) {
      if (errno == EINTR) continue;
      Fail("cannot write", path);
    }
    bytes += done;
    size -= (size_t)done;
  }
}

/* Stores `size` stand-in bytes under the document name of `legacy`, through
 * a temporary in `folder`. */
static void StoreDocument(const char* folder, const char* legacy, size_t size) {
  static char* standIn = NULL;
  static size_t standInSize = 0;
  if (size > standInSize) {
    free(standIn);
    standIn = Allocate(size);
    memset(standIn, 'x', size);
    standInSize = size;
  }
  char temporary[kPathSize];
  char document[kPathSize];
  const size_t length = strlen(legacy);
  if (length < 4 || length >= kPathSize ||
      snprintf(temporary, sizeof temporary, "%s/.floor.tmp", folder) >= kPathSize) {
    errno = ENAMETOOLONG;
    Fail("cannot name the document of", legacy);
  }
  memcpy(document, legacy, length - 4);
  strcpy(document + length - 4, ".xcf");
  const int file = open(temporary, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (file < 0) Fail("cannot create", temporary);
  WriteAll(file, standIn, size, temporary);
  if (fsync(file) != 0) Fail("cannot sync", temporary);
  if (close(file) != 0) Fail("cannot close", temporary);
  if (rename(temporary, document) != 0) Fail("cannot rename to", document);
}

static void SyncFolder(const char* folder) {
  const int handle = open(folder, O_RDONLY | O_DIRECTORY);
  if (handle < 0) Fail("cannot open", folder);
  if (fsync(handle) != 0) Fail("cannot sync", folder);
  close(handle);
}

int main(void) {
  char* folders[kMaxFolders];
  size_t folderCount = 0;
  char** converted = NULL;
  size_t convertedCount = 0;
  size_t convertedCapacity = 0;

  char line[kPathSize + 32];
  while (fgets(line, sizeof line, stdin) != NULL) {
    char legacy[kPathSize];
    char size[32];
    if (sscanf(line, "%4095s %31s", legacy, size) != 2) {
      fprintf(stderr, "FileWorkFloor: not \"LEGACY_PATH OUTPUT_SIZE\": %s", line);
      return 1;
    }
    ReadWhole(legacy);
    if (strcmp(size, "-") == 0) continue;

    char folder[kPathSize];
    const char* slash = strrchr(legacy, '/');
    if (slash == NULL) {
      strcpy(folder, ".");
    } else {
      memcpy(folder, legacy, (size_t)(slash - legacy));
      folder[slash - legacy] = '\0';
    }
    StoreDocument(folder, legacy, strtoull(size, NULL, 10));

    size_t known = 0;
    while (known < folderCount && strcmp(folders[known], folder) != 0) ++known;
    if (known == folderCount) {
      if (folderCount == kMaxFolders) {
        fprintf(stderr, "FileWorkFloor: more than %d folders\n", kMaxFolders);
        return 1;
      }
      folders[folderCount] = Allocate(strlen(folder) + 1);
      strcpy(folders[folderCount++], folder);
    }
    if (convertedCount == convertedCapacity) {
      convertedCapacity = convertedCapacity == 0 ? 64 : 2 * convertedCapacity;
      converted = realloc(converted, convertedCapacity * sizeof *converted);
      if (converted == NULL) Fail("cannot allocate for", "the list");
    }
    converted[convertedCount] = Allocate(strlen(legacy) + 1);
    strcpy(converted[convertedCount++], legacy);
  }
  for (size_t i = 0; i < folderCount; ++i) {
    SyncFolder(folders[i]);
    free(folders[i]);
  }
  for (size_t i = 0; i < convertedCount; ++i) {
    if (unlink(converted[i]) != 0) Fail("cannot delete", converted[i]);
    free(converted[i]);
  }
  free(converted);
  return 0;
}

// Picture files of the screenshots: the format chosen by the file name's own extension, and a writer that
// checks every write and the close.
//
// ".png" gives PNG, ".bmp" BMP, ".jpg" and ".jpeg" JPEG, judged on the file name alone (never on a directory
// of the path, so "case.jpg/wing.mesh" is no JPEG name); any other name gets ".jpg" appended. Pixels are
// RGBA, 4 bytes each, rows top first.
#pragma once

#include <string>

enum class LumPictureFormat { Png, Bmp, Jpeg };

struct LumPictureFile {
  std::string name; // the file written, ".jpg" appended where needed
  LumPictureFormat format;
};

LumPictureFile lumPictureFile(const std::string &requested);
// "png", "bmp" or "jpg".
const char *lumPictureFormatName(LumPictureFormat format);

// Writes the picture; false when a write or the close failed (full disk, file-size limit, missing folder),
// or the encoder had no memory, with errorText saying why and errorCode, when given, the errno value (ENOMEM
// for the encoder). A regular file left incomplete is removed.
bool lumWritePicture(const LumPictureFile &file, int width, int height, const unsigned char *rgbaTopFirst,
                     std::string *errorText, int *errorCode = nullptr);

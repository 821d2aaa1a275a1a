// Picture files of the screenshots.
#include "scene/picture_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stb/stb_image_write.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// True only when the extension fits wholly after `from`, so a match never reaches back into a
// directory; the comparison is case-sensitive, so ".PNG" is not matched.
bool endsWith(const std::string &name, size_t from, const char *extension) {
  const size_t n = std::strlen(extension);
  return name.size() >= from + n && name.compare(name.size() - n, n, extension) == 0;
}

// The stb writers hand their bytes to this sink, which keeps the first error.
struct Sink {
  FILE *file = nullptr;
  int error = 0;
};

// Once an error is kept, later chunks are dropped; a short fwrite keeps errno, or EIO when errno
// was not set.
void writeToSink(void *context, void *data, int size) {
  Sink *sink = static_cast<Sink *>(context);
  if (sink->error || size <= 0) return;
  if (std::fwrite(data, 1, static_cast<size_t>(size), sink->file) != static_cast<size_t>(size))
    sink->error = errno ? errno : EIO;
}

} // namespace

// Example: "shots/a.JPG" matches none of the extensions and becomes "shots/a.JPG.jpg"; "dir.png/"
// has an empty base name, so it gets ".jpg" too.
LumPictureFile lumPictureFile(const std::string &requested) {
  const size_t slash = requested.rfind('/');
  const size_t base = slash == std::string::npos ? 0 : slash + 1;
  if (endsWith(requested, base, ".png")) return {requested, LumPictureFormat::Png};
  if (endsWith(requested, base, ".bmp")) return {requested, LumPictureFormat::Bmp};
  if (endsWith(requested, base, ".jpg") || endsWith(requested, base, ".jpeg"))
    return {requested, LumPictureFormat::Jpeg};
  return {requested + ".jpg", LumPictureFormat::Jpeg};
}

const char *lumPictureFormatName(LumPictureFormat format) {
  switch (format) {
  case LumPictureFormat::Png:
    return "png";
  case LumPictureFormat::Bmp:
    return "bmp";
  case LumPictureFormat::Jpeg:
    break;
  }
  return "jpg";
}

// Opens, encodes through the sink, flushes and closes in that order; the first error of any step
// is the one reported.
bool lumWritePicture(const LumPictureFile &file, int width, int height, const unsigned char *rgbaTopFirst,
                     std::string *errorText, int *errorCode) {
  auto fail = [&](int error) {
    if (!error) error = EIO;
    if (errorText) *errorText = std::strerror(error);
    if (errorCode) *errorCode = error;
    return false;
  };
  // Rejected before the open, so bad arguments never create or truncate a file.
  if (width < 1 || height < 1 || !rgbaTopFirst) return fail(EINVAL);
  Sink sink;
  errno = 0;
  sink.file = std::fopen(file.name.c_str(), "wb");
  if (!sink.file) return fail(errno);
  struct stat info;
  // Checked while the file is open, so the later unlink can only remove a regular file.
  const bool regular = fstat(fileno(sink.file), &info) == 0 && S_ISREG(info.st_mode);
  int encoded = 0;
  errno = 0;
  switch (file.format) {
  case LumPictureFormat::Png:
    // Rows are tightly packed, so the stride is 4 bytes times the width.
    encoded = stbi_write_png_to_func(writeToSink, &sink, width, height, 4, rgbaTopFirst, 4 * width);
    break;
  case LumPictureFormat::Bmp:
    encoded = stbi_write_bmp_to_func(writeToSink, &sink, width, height, 4, rgbaTopFirst);
    break;
  case LumPictureFormat::Jpeg:
    encoded = stbi_write_jpg_to_func(writeToSink, &sink, width, height, 4, rgbaTopFirst, 100);
    break;
  }
  // The encoder failed without a write error, so the failure is reported as ENOMEM.
  if (!sink.error && !encoded) sink.error = ENOMEM;
  errno = 0;
  if (std::fflush(sink.file) != 0 && !sink.error) sink.error = errno ? errno : EIO;
  errno = 0;
  // Close runs even after a flush error, so the FILE is always released.
  if (std::fclose(sink.file) != 0 && !sink.error) sink.error = errno ? errno : EIO;
  if (!sink.error) return true;
  // An incomplete picture is no picture; a device (such as /dev/full) is left alone.
  if (regular) unlink(file.name.c_str());
  return fail(sink.error);
}

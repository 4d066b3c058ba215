/*
 * Parses Intel-HEX text into one byte image and stops at the first problem, leaving its reason in
 * `error` along with the bytes gathered so far. ReadLoaderHexFile reads a whole file and passes
 * its text to ParseLoaderHex. Each CR LF line is decoded to bytes and checked by sum and length.
 * It is then either appended as data (type 0) or taken as the end record (type 1).
 */
#include "loader_image.h"

#include <fstream>
#include <sstream>

namespace orvik::loadertest {

namespace {

int Digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;  // the library's images use upper-case digits
}

}  // namespace

LoaderImage ParseLoaderHex(const std::string& text) {
  LoaderImage image;
  size_t pos = 0;
  bool ended = false;
  while (pos < text.size()) {
    const size_t eol = text.find("\r\n", pos);
    if (eol == std::string::npos) {
      image.error = "line without CR LF at offset " + std::to_string(pos);
      return image;
    }
    const std::string line = text.substr(pos, eol - pos);
    pos = eol + 2;
    if (ended) {
      image.error = "text after the end record";
      return image;
    }
    // A record is ':' plus hex digit pairs, so its length is odd. The shortest is 11: length, two
    // address bytes, type and checksum.
    if (line.size() < 11 || line[0] != ':' || line.size() % 2 == 0) {
      image.error = "malformed record: " + line;
      return image;
    }
    std::vector<uint8_t> rec;
    for (size_t i = 1; i < line.size(); i += 2) {
      const int hi = Digit(line[i]), lo = Digit(line[i + 1]);
      if (hi < 0 || lo < 0) {
        image.error = "bad digit: " + line;
        return image;
      }
      rec.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    uint8_t sum = 0;
    for (uint8_t b : rec) sum = static_cast<uint8_t>(sum + b);
    // All bytes sum to zero modulo 256, e.g. 01+00+00+00+75+8A = 0x100. The size is the data
    // length plus five header and checksum bytes.
    if (sum != 0 || rec.size() != rec[0] + 5u) {
      image.error = "bad checksum or length: " + line;
      return image;
    }
    const unsigned address = rec[1] * 256u + rec[2];
    if (rec[3] == 1) {
      ended = true;
    } else if (rec[3] == 0) {
      // Each data record must start where the last one ended, so the image begins at 0 with no
      // gaps.
      if (address != image.bytes.size()) {
        image.error = "not contiguous at " + std::to_string(address);
        return image;
      }
      // Skips the four header bytes and the trailing checksum.
      image.bytes.insert(image.bytes.end(), rec.begin() + 4, rec.end() - 1);
    } else {
      image.error = "unexpected record type: " + line;
      return image;
    }
  }
  if (!ended) image.error = "no end record";
  return image;
}

LoaderImage ReadLoaderHexFile(const std::string& path) {
  // Binary mode keeps the CR LF line ends for the parser.
  std::ifstream in(path, std::ios::binary);
  if (!in) return {{}, "cannot open " + path};
  std::ostringstream text;
  text << in.rdbuf();
  return ParseLoaderHex(text.str());
}

}  // namespace orvik::loadertest

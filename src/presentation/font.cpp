/*
 * Renders a font file through FreeType into a table of 256 one-bit glyphs, 8 x 8 pixels each.
 * loadFont turns each code into a Unicode character by the code page 437 table, has its glyph
 * drawn and copies the pixels into the cell. Any FreeType error it tests for ends in fail, which
 * throws, while the smart pointers release what was opened.
 */
#include "presentation/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <stdexcept>

#include "host/cp437.h"

namespace tmz {
namespace {

struct LibraryCloser {
  void operator()(FT_Library lib) const { FT_Done_FreeType(lib); }
};
struct FaceCloser {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};

[[noreturn]] void fail(const std::string& path, const std::string& why) {
  throw std::runtime_error("cannot load the 8 x 8 font " + path + ": " + why +
                           " (it comes with the Debian package fonts-pc)");
}

}  // namespace

Font loadFont(const std::string& path) {
  FT_Library rawLib = nullptr;
  if (FT_Init_FreeType(&rawLib) != 0) fail(path, "FreeType did not start");
  std::unique_ptr<FT_LibraryRec_, LibraryCloser> lib(rawLib);
  FT_Face rawFace = nullptr;
  if (FT_New_Face(rawLib, path.c_str(), 0, &rawFace) != 0) fail(path, "the file is missing or not a font");
  // Declared after the library so that it is destroyed first; FT_Done_FreeType would otherwise
  // free the face before its own closer ran.
  std::unique_ptr<FT_FaceRec_, FaceCloser> face(rawFace);
  if (FT_Set_Pixel_Sizes(rawFace, 0, 8) != 0) fail(path, "it has no 8-pixel size");

  // The cell's top row lies at the font's ascender, rounded to whole pixels.
  const int ascender = static_cast<int>((rawFace->size->metrics.ascender + 32) >> 6);
  Font font{};
  for (int code = 0; code < 256; ++code) {
    const FT_UInt glyphIndex = FT_Get_Char_Index(rawFace, kCp437ToUnicode[static_cast<std::size_t>(code)]);
    // Skipped codes keep the zero rows that font started with.
    if (code == 0 || code == 32 || code == 255 || glyphIndex == 0) continue;  // blank cells
    if (FT_Load_Glyph(rawFace, glyphIndex, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) {
      fail(path, "glyph " + std::to_string(code) + " does not render");
    }
    const FT_GlyphSlot slot = rawFace->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    for (unsigned row = 0; row < bm.rows; ++row) {
      // bitmap_top counts upwards from the baseline: with an ascender of 7 and a top of 5, the
      // first bitmap row lands in cell row 2.
      const int y = ascender - slot->bitmap_top + static_cast<int>(row);
      // Pixels beyond the cell are cut off, which also keeps the index within the eight rows.
      if (y < 0 || y >= 8) continue;
      for (unsigned col = 0; col < bm.width; ++col) {
        const int x = slot->bitmap_left + static_cast<int>(col);
        if (x < 0 || x >= 8) continue;
        // Rows are pitch bytes apart, with eight pixels to a byte: column 10 is in byte 1 under
        // the mask 0x20.
        const unsigned char byte = bm.buffer[static_cast<int>(row) * bm.pitch + static_cast<int>(col / 8)];
        if (byte & (0x80 >> (col % 8)))
          font[static_cast<std::size_t>(code)][static_cast<std::size_t>(y)] |= static_cast<std::uint8_t>(0x80 >> x);
      }
    }
  }
  return font;
}

}  // namespace tmz

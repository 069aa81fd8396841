// Writes the title picture as the 16-colour PCX file the program shows at
// start-up: make_title_picture assets/QX_TS210.PCX
#include <cstdio>

#include "platform/dos/files.h"
#include "platform/gfx/pcx_encoder.h"
#include "title_picture.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: make_title_picture FILE.PCX\n", stderr);
    return 2;
  }
  const auto bytes = gfx::encode_pcx(draw_title_picture(), title_palette());
  dos::ReplacementFile file(argv[1], false);
  const bool written = file && std::fwrite(bytes.data(), 1, bytes.size(), file.stream()) == bytes.size() &&
                       file.commit().ok();
  if (!written) {
    std::fprintf(stderr, "make_title_picture: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}

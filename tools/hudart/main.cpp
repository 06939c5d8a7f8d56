// hudart: the HUD's generated pictures. Icons for the buttons (glyphs, no words) and portraits
// of the hero (good and evil) and of the opponents, rendered from the character models.
//   hudart --out <generated assets>/gen/ui --assets <assets> --generated <generated assets>
#include <cstdio>
#include <filesystem>
#include <string>

#include "Icons.h"
#include "Portraits.h"
#include "platform/render/ImageFile.h"

int main(int argc, char** argv) {
  std::string out, assets, generated;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--out")
      out = argv[i + 1];
    else if (flag == "--assets")
      assets = argv[i + 1];
    else if (flag == "--generated")
      generated = argv[i + 1];
  }
  if (out.empty() || assets.empty() || generated.empty()) {
    std::fprintf(stderr, "usage: hudart --out DIR --assets DIR --generated DIR\n");
    return 2;
  }
  std::filesystem::create_directories(out);
  for (const hudart::Picture& p : hudart::DrawIcons(256)) {
    if (!vigil::ImageFile::WritePng(out + "/icon_" + p.name + ".png", p.size, p.size, p.rgba))
      return 1;
  }
  std::string err;
  if (!hudart::RenderPortraits(assets, generated, out, 256, err)) {
    std::fprintf(stderr, "hudart: portraits: %s\n", err.c_str());
    return 1;
  }
  return 0;
}

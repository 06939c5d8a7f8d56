#include "Icons.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/Math.h"

namespace hudart {

namespace {

// Shapes live in a square from -1 to 1, y up. A distance is negative inside.
using Shape = std::function<float(float x, float y)>;

float Len(float x, float y) { return std::sqrt(x * x + y * y); }

Shape Circle(float cx, float cy, float r) {
  return [=](float x, float y) { return Len(x - cx, y - cy) - r; };
}

// `width` is the full thickness, centred on `r`: radius 0.5 with width 0.1 covers 0.45 to 0.55.
Shape Ring(float cx, float cy, float r, float width) {
  return [=](float x, float y) { return std::abs(Len(x - cx, y - cy) - r) - width / 2; };
}

// A stroke of half-width `r` from (ax, ay) to (bx, by).
Shape Stroke(float ax, float ay, float bx, float by, float r) {
  return [=](float x, float y) {
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    // The nearest point on the segment, as a fraction from a to b. Clamping it to the ends is what
    // gives the stroke round caps. The two ends must differ, since the squared length is the
    // divisor.
    const float h = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.f, 1.f);
    return Len(px - dx * h, py - dy * h) - r;
  };
}

// Part of a ring between two angles (radians, counter-clockwise from +x).
Shape Arc(float cx, float cy, float r, float width, float from, float to) {
  return [=](float x, float y) {
    float a = vigil::math::Atan2(y - cy, x - cx);  // the same pixels on every architecture
    while (a < from) a += 6.2831853f;
    if (a <= to) return std::abs(Len(x - cx, y - cy) - r) - width / 2;
    const float ex0 = cx + r * std::cos(from), ey0 = cy + r * std::sin(from);
    const float ex1 = cx + r * std::cos(to), ey1 = cy + r * std::sin(to);
    return std::min(Len(x - ex0, y - ey0), Len(x - ex1, y - ey1)) - width / 2;
  };
}

// A convex polygon, corners in either turning order.
Shape Polygon(std::vector<std::pair<float, float>> pts) {
  // Twice the signed area, negative for clockwise corners. Those are reversed because the edge
  // test below counts the left side of every edge as inside.
  float area = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    const auto [ax, ay] = pts[i];
    const auto [bx, by] = pts[(i + 1) % pts.size()];
    area += ax * by - bx * ay;
  }
  if (area < 0) std::reverse(pts.begin(), pts.end());
  return [pts](float x, float y) {
    // `inside` is the largest signed distance to the edge lines, which is negative only behind all
    // of them; this is why the polygon must be convex. Outside, a line distance would be too short
    // past a corner, so the distance to the edge segments is used. Neighbouring corners must
    // differ, or `el` is zero.
    float inside = -1e9f, outside = 1e9f;
    for (size_t i = 0; i < pts.size(); ++i) {
      const auto [ax, ay] = pts[i];
      const auto [bx, by] = pts[(i + 1) % pts.size()];
      const float ex = bx - ax, ey = by - ay, el = Len(ex, ey);
      inside = std::max(inside, ((x - ax) * ey - (y - ay) * ex) / el);
      const float h = std::clamp(((x - ax) * ex + (y - ay) * ey) / (el * el), 0.f, 1.f);
      outside = std::min(outside, Len(x - ax - ex * h, y - ay - ey * h));
    }
    return inside <= 0 ? inside : outside;
  };
}

// A box with rounded corners: centre, half sizes, corner radius.
Shape RoundBox(float cx, float cy, float hx, float hy, float r) {
  return [=](float x, float y) {
    const float qx = std::abs(x - cx) - hx + r, qy = std::abs(y - cy) - hy + r;
    return Len(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - r;
  };
}

// The nearest part wins. An empty list gives a huge distance, which draws nothing.
Shape Union(std::vector<Shape> parts) {
  return [parts](float x, float y) {
    float d = 1e9f;
    for (const Shape& s : parts) d = std::min(d, s(x, y));
    return d;
  };
}

// Inside `b` its negated distance is positive, so that area is cut out of `a`.
Shape Minus(Shape a, Shape b) {
  return [a, b](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}

Shape Mirror(Shape s) {
  return [s](float x, float y) { return s(-x, y); };
}

// A star with `points` tips between radii `inner` and `outer`.
Shape Star(int points, float inner, float outer, float turn) {
  std::vector<std::pair<float, float>> tri;
  std::vector<Shape> parts;
  for (int i = 0; i < points; ++i) {
    // Each tip is a four-cornered kite from the centre. With 5 points the tips stand 72 degrees
    // apart and `half` is 36, so neighbouring kites meet exactly at their inner corners.
    const float a = turn + 6.2831853f * static_cast<float>(i) / static_cast<float>(points);
    const float half = 3.14159265f / static_cast<float>(points);
    parts.push_back(Polygon({{0, 0},
                             {inner * std::cos(a - half), inner * std::sin(a - half)},
                             {outer * std::cos(a), outer * std::sin(a)},
                             {inner * std::cos(a + half), inner * std::sin(a + half)}}));
  }
  // Along a shared edge both kites report distance 0, which Glyph would draw as a half-covered
  // line.
  parts.push_back(Circle(0, 0, inner * 0.98f));  // closes the seams between the tips
  return Union(parts);
}

// The glyph in white over a dark rim `rim` wide, anti-aliased over one pixel.
Picture Glyph(const std::string& name, int size, const Shape& s, float rim = 0.07f) {
  Picture p{name, size, std::vector<uint8_t>(static_cast<size_t>(size * size * 4), 0)};
  // The width of one pixel in shape units, about 0.0078 at size 256.
  const float px = 2.f / static_cast<float>(size);
  for (int j = 0; j < size; ++j) {
    for (int i = 0; i < size; ++i) {
      const float x = (static_cast<float>(i) + 0.5f) * px - 1;
      // Rows run from the top while shapes have y up, hence the flip.
      const float y = 1 - (static_cast<float>(j) + 0.5f) * px;
      const float d = s(x, y);
      // Coverage ramps over one pixel centred on the outline: distance 0 gives 0.5, and half a
      // pixel inside gives 1.
      const float fill = std::clamp(0.5f - d / px, 0.f, 1.f);
      const float edge = std::clamp(0.5f - (d - rim) / px, 0.f, 1.f);
      // White where filled, 30 elsewhere. A pure rim pixel is therefore 30 with alpha 217, and
      // clear pixels keep the dark colour, so smooth scaling brings no white fringe.
      const float shade = 255 * fill + 30 * (1 - fill);
      uint8_t* o = &p.rgba[static_cast<size_t>((j * size + i) * 4)];
      o[0] = o[1] = o[2] = static_cast<uint8_t>(std::lround(shade));
      o[3] = static_cast<uint8_t>(std::lround(255 * std::max(fill, edge * 0.85f)));
    }
  }
  return p;
}

// The round badge: white, a little darker towards the rim, so the button's colour tints it.
Picture Badge(int size) {
  Picture p{"badge", size, std::vector<uint8_t>(static_cast<size_t>(size * size * 4), 0)};
  const float px = 2.f / static_cast<float>(size);
  for (int j = 0; j < size; ++j) {
    for (int i = 0; i < size; ++i) {
      const float x = (static_cast<float>(i) + 0.5f) * px - 1;
      const float y = 1 - (static_cast<float>(j) + 0.5f) * px;
      const float r = Len(x, y);
      const float cover = std::clamp(0.5f - (r - 0.96f) / px, 0.f, 1.f);
      // The darker band starts at radius 0.84 and reaches full strength at 0.88.
      const float rim = std::clamp((r - 0.84f) / 0.04f, 0.f, 1.f);
      const float light = 255 - 40 * r * r - 90 * rim;
      uint8_t* o = &p.rgba[static_cast<size_t>((j * size + i) * 4)];
      o[0] = o[1] = o[2] = static_cast<uint8_t>(std::lround(std::max(light, 0.f)));
      o[3] = static_cast<uint8_t>(std::lround(255 * cover));
    }
  }
  return p;
}

// Only the sign of `side` counts: the right wing is built first and mirrored for a negative value.
Shape Wing(float side) {
  // Four feathers fanning up and out from the shoulder, longest on top.
  std::vector<Shape> f;
  for (int k = 0; k < 4; ++k) {
    // Angles are in radians: the top feather rises at 0.95 with length 0.85, the lowest at 0.05
    // with length 0.49.
    const float a = 0.95f - 0.3f * static_cast<float>(k);
    const float len = 0.85f - 0.12f * static_cast<float>(k);
    f.push_back(Stroke(0.1f, 0.05f - 0.08f * k, 0.1f + len * std::cos(a),
                       0.05f - 0.08f * k + len * std::sin(a), 0.075f));
  }
  Shape s = Union(f);
  return side < 0 ? Mirror(s) : s;
}

}  // namespace

std::vector<Picture> DrawIcons(int size) {
  std::vector<Picture> out;
  out.push_back(
      Glyph("fly", size,
            Union({Wing(1), Wing(-1), Circle(0, 0.2f, 0.14f), Stroke(0, 0.05f, 0, -0.6f, 0.1f)})));
  out.push_back(Glyph("aim", size,
                      Union({Ring(0, 0, 0.5f, 0.1f), Stroke(0, 0.3f, 0, 0.78f, 0.05f),
                             Stroke(0, -0.3f, 0, -0.78f, 0.05f), Stroke(0.3f, 0, 0.78f, 0, 0.05f),
                             Stroke(-0.3f, 0, -0.78f, 0, 0.05f), Circle(0, 0, 0.08f)})));
  // A clenched fist seen from the front, knuckles up: four fingers curled over the palm, the
  // thumb folded across them, the wrist below, each part parted from the next by a groove.
  {
    const float groove = 0.045f;
    std::vector<Shape> fingers;
    for (int k = 0; k < 4; ++k) {
      const float cx = -0.42f + 0.28f * static_cast<float>(k);
      fingers.push_back(RoundBox(cx, 0.3f, 0.13f, 0.26f - 0.02f * std::abs(k - 1.5f), 0.12f));
    }
    const Shape thumb = RoundBox(-0.12f, -0.08f, 0.44f, 0.12f, 0.12f);
    const Shape palm = RoundBox(-0.04f, -0.05f, 0.52f, 0.3f, 0.16f);
    const Shape wrist = RoundBox(-0.02f, -0.62f, 0.34f, 0.24f, 0.06f);
    auto grown = [](Shape sh, float by) { return Shape([sh, by](float x, float y) { return sh(x, y) - by; }); };
    Shape hand = palm;
    for (const Shape& f : fingers) hand = Union({Minus(hand, grown(f, groove)), f});
    hand = Union({Minus(hand, grown(thumb, groove)), thumb});
    hand = Union({Minus(wrist, grown(palm, groove)), hand});
    out.push_back(Glyph("fight", size, hand));
  }
  // A grappling hook: eye, shaft and three prongs.
  out.push_back(Glyph("hook", size,
                      Union({Ring(0, 0.68f, 0.14f, 0.08f), Stroke(0, 0.54f, 0, -0.45f, 0.07f),
                             Arc(-0.3f, -0.45f, 0.3f, 0.12f, 3.14159f, 6.2832f),
                             Arc(0.3f, -0.45f, 0.3f, 0.12f, 3.14159f, 6.2832f),
                             Polygon({{-0.66f, -0.3f}, {-0.5f, -0.45f}, {-0.72f, -0.45f}}),
                             Polygon({{0.66f, -0.3f}, {0.72f, -0.45f}, {0.5f, -0.45f}})})));
  out.push_back(Glyph("attack", size, Star(9, 0.34f, 0.85f, 0.2f)));
  // A shield with a bar across.
  const Shape shield =
      Polygon({{-0.62f, 0.7f}, {-0.62f, 0.05f}, {0, -0.8f}, {0.62f, 0.05f}, {0.62f, 0.7f}});
  out.push_back(Glyph(
      "block", size,
      Union(
          {Minus(
               shield,
               Polygon(
                   {{-0.45f, 0.55f}, {-0.45f, 0.1f}, {0, -0.55f}, {0.45f, 0.1f}, {0.45f, 0.55f}})),
           Stroke(0, 0.45f, 0, -0.35f, 0.08f), Stroke(-0.3f, 0.2f, 0.3f, 0.2f, 0.08f)})));
  const Shape chevrons =
      Union({Stroke(-0.05f, 0.5f, -0.5f, 0, 0.1f), Stroke(-0.5f, 0, -0.05f, -0.5f, 0.1f),
             Stroke(0.4f, 0.5f, -0.05f, 0, 0.1f), Stroke(-0.05f, 0, 0.4f, -0.5f, 0.1f)});
  out.push_back(Glyph("step_left", size, chevrons));
  out.push_back(Glyph("step_right", size, Mirror(chevrons)));
  out.push_back(Glyph("end_fight", size,
                      Union({Ring(0, 0, 0.7f, 0.1f), Stroke(-0.35f, -0.35f, 0.35f, 0.35f, 0.09f),
                             Stroke(-0.35f, 0.35f, 0.35f, -0.35f, 0.09f)})));
  // The interface's own controls: pause, back, the sound and music switches, and the record's
  // level, experience and money marks.
  out.push_back(Glyph("pause", size,
                      Union({Stroke(-0.3f, 0.5f, -0.3f, -0.5f, 0.14f),
                             Stroke(0.3f, 0.5f, 0.3f, -0.5f, 0.14f)})));
  out.push_back(Glyph("back", size,
                      Union({Stroke(-0.55f, 0, 0.6f, 0, 0.1f), Stroke(-0.55f, 0, -0.1f, 0.45f, 0.1f),
                             Stroke(-0.55f, 0, -0.1f, -0.45f, 0.1f)})));
  out.push_back(Glyph(
      "sound", size,
      Union({Polygon({{-0.75f, 0.22f}, {-0.35f, 0.22f}, {-0.35f, -0.22f}, {-0.75f, -0.22f}}),
             Polygon({{-0.4f, 0.22f}, {0.05f, 0.62f}, {0.05f, -0.62f}, {-0.4f, -0.22f}}),
             Arc(0.05f, 0, 0.33f, 0.1f, -0.85f, 0.85f), Arc(0.05f, 0, 0.6f, 0.1f, -0.85f, 0.85f)})));
  out.push_back(Glyph("music", size,
                      Union({Circle(-0.38f, -0.45f, 0.2f), Circle(0.38f, -0.3f, 0.2f),
                             Stroke(-0.2f, -0.42f, -0.2f, 0.55f, 0.07f),
                             Stroke(0.56f, -0.27f, 0.56f, 0.7f, 0.07f),
                             Stroke(-0.2f, 0.55f, 0.56f, 0.7f, 0.11f)})));
  out.push_back(Glyph("level", size, Star(5, 0.38f, 0.85f, 1.5707963f)));
  out.push_back(Glyph("exp", size,
                      Union({Stroke(-0.5f, -0.05f, 0, 0.45f, 0.11f), Stroke(0, 0.45f, 0.5f, -0.05f, 0.11f),
                             Stroke(-0.5f, -0.5f, 0, 0, 0.11f), Stroke(0, 0, 0.5f, -0.5f, 0.11f)})));
  out.push_back(Glyph("coin", size, Union({Ring(0, 0, 0.72f, 0.12f), Circle(0, 0, 0.45f)})));
  // The ends of the good/evil gauge: a head under a halo, and a head with horns.
  out.push_back(Glyph("status_good", size,
                      Union({Circle(0, -0.25f, 0.45f), Ring(0, 0.55f, 0.38f, 0.12f)})));
  out.push_back(Glyph("status_evil", size,
                      Union({Circle(0, -0.2f, 0.48f),
                             Polygon({{-0.42f, 0.05f}, {-0.12f, 0.2f}, {-0.62f, 0.85f}}),
                             Polygon({{0.42f, 0.05f}, {0.12f, 0.2f}, {0.62f, 0.85f}})})));
  out.push_back(Badge(size));
  // Twelve dashes round the rim; the scene turns it while the button is lit.
  std::vector<Shape> dashes;
  for (int k = 0; k < 12; ++k) {
    const float a = 6.2831853f * static_cast<float>(k) / 12;
    dashes.push_back(Arc(0, 0, 0.9f, 0.09f, a, a + 0.3f));
  }
  out.push_back(Glyph("lit_ring", size, Union(dashes), 0.03f));
  return out;
}

}  // namespace hudart

/*
 * Holds the table of character looks and hands it out as one shared, constant list. Each entry
 * starts from the defaults in Look and sets only some fields, so a field not mentioned keeps its
 * default. The order of the table is also the order in which the generator builds the characters.
 */
#include "Looks.h"

namespace chargen {

namespace {

// push_back copies, so a look must be complete before it is pushed. `file` has to be unique, since
// main makes the output path from it and two equal names would write the same file.
std::vector<Look> Build() {
  std::vector<Look> v;
  Look hero;
  hero.file = "hero";
  hero.root = "Hero";
  hero.kind = Kind::Hero;
  // 1.86 scales the root by 1.86 / 1.8, about 1.033.
  hero.height = 1.86;
  hero.bulk = 1.08;
  hero.shoulders = 1.18;
  // Hex divides each byte by 255: 0xd9a27c is 217, 162 and 124, so about 0.85, 0.64 and 0.49, with
  // alpha left at 1.
  hero.skin = Hex(0xd9a27c);
  hero.hair = Hex(0x1c140f);
  hero.top = Hex(0x1f3f9e);  // suit
  hero.sleeve = Hex(0x1f3f9e);
  hero.pants = Hex(0x17296b);
  hero.shoes = Hex(0xb3191f);   // boots and gloves
  hero.accent = Hex(0xf2c230);  // emblem and belt
  hero.belt = true;
  v.push_back(hero);

  // No kind is set here or in the next two looks, which leaves them Civilian.
  Look office;  // a man going home from the office
  office.file = "civilian_0";
  office.root = "Civilian0";
  office.height = 1.78;
  office.skin = Hex(0xe0b08f);
  office.hair = Hex(0x4a2f1b);
  office.top = Hex(0x2d3a52);  // jacket
  office.sleeve = Hex(0x2d3a52);
  office.pants = Hex(0x2b2b30);
  office.shoes = Hex(0x1a1410);
  office.accent = Hex(0xe8e8e3);  // shirt
  office.jacket = true;
  v.push_back(office);

  Look woman;  // red top, dark skirt, long hair
  woman.file = "civilian_1";
  woman.root = "Civilian1";
  woman.height = 1.68;
  woman.bulk = 0.88;
  woman.shoulders = 0.86;
  // The sleeve and pants below repeat this value for bare arms and legs, so change all three
  // together.
  woman.skin = Hex(0x8d5a3b);
  woman.hair = Hex(0x120c09);
  woman.top = Hex(0xc0303a);
  woman.sleeve = Hex(0x8d5a3b);  // bare arms
  woman.pants = Hex(0x8d5a3b);   // bare legs below the skirt
  woman.shoes = Hex(0x2a1a1e);
  woman.accent = Hex(0x272238);  // skirt
  woman.headwear = Headwear::Long;
  woman.shortSleeves = true;
  woman.skirt = true;
  v.push_back(woman);

  Look student;  // green hoodie, jeans, cap
  student.file = "civilian_2";
  student.root = "Civilian2";
  student.height = 1.74;
  student.bulk = 0.96;
  student.skin = Hex(0xf0c8a8);
  student.hair = Hex(0xc9a14a);
  student.top = Hex(0x3f8a4a);
  student.sleeve = Hex(0x3f8a4a);
  student.pants = Hex(0x3b5a8c);
  student.shoes = Hex(0xe6e6e6);
  student.accent = Hex(0xd9822b);  // cap
  student.headwear = Headwear::Cap;
  v.push_back(student);

  Look biker;  // leather jacket, beanie
  biker.file = "thug_0";
  biker.root = "Thug0";
  biker.kind = Kind::Thug;
  biker.height = 1.84;
  biker.bulk = 1.12;
  biker.shoulders = 1.1;
  biker.skin = Hex(0xc89072);
  biker.hair = Hex(0x262626);
  biker.top = Hex(0x1c1c1e);
  biker.sleeve = Hex(0x1c1c1e);
  biker.pants = Hex(0x34435e);
  biker.shoes = Hex(0x3a2414);
  biker.accent = Hex(0x6e1b1b);  // beanie and the shirt under the jacket
  biker.headwear = Headwear::Beanie;
  biker.jacket = true;
  v.push_back(biker);

  Look hood;  // red hoodie with the hood up, grey sweatpants
  hood.file = "thug_1";
  hood.root = "Thug1";
  hood.kind = Kind::Thug;
  hood.height = 1.76;
  hood.bulk = 1.04;
  hood.skin = Hex(0x6b4430);
  hood.hair = Hex(0x120c09);
  hood.top = Hex(0x9a1f24);
  hood.sleeve = Hex(0x9a1f24);
  hood.pants = Hex(0x6e6e72);
  hood.shoes = Hex(0x111111);
  // Repeats the red of `top`; change both to keep them matching.
  hood.accent = Hex(0x9a1f24);
  hood.headwear = Headwear::Hood;
  v.push_back(hood);

  Look guard;  // uniform, peaked cap, reflective stripe
  guard.file = "guard";
  guard.root = "Guard";
  guard.kind = Kind::Guard;
  guard.height = 1.82;
  guard.bulk = 1.1;
  guard.shoulders = 1.08;
  guard.skin = Hex(0xd6a07f);
  guard.hair = Hex(0x2b1d14);
  guard.top = Hex(0x22283a);
  guard.sleeve = Hex(0x22283a);
  guard.pants = Hex(0x1b1f2b);
  guard.shoes = Hex(0x0d0d0d);
  guard.accent = Hex(0xc8d23c);
  guard.headwear = Headwear::PeakedCap;
  guard.belt = true;
  v.push_back(guard);
  return v;
}

}  // namespace

const std::vector<Look>& Looks() {
  // Built once, on the first call, and kept until the program ends, so references into the list
  // stay valid.
  static const std::vector<Look> looks = Build();
  return looks;
}

}  // namespace chargen

/*
 * Checks the static Device layer: the system language and its override, which addresses may be
 * opened, whether a default route exists, and the application flags. Inputs the machine would
 * normally supply are replaced, by an SDL hint for the locale list, a callback for the URL opener
 * and text for the routing tables. Device state outlives a single test, so the fixture resets it
 * on both sides of each one.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "support/TestEngine.h"

namespace vigil {
namespace {

class DeviceTest : public testing::Test {
 protected:
  void SetUp() override { Device::Reset(); }
  void TearDown() override {
    Device::Reset();
    // The hint belongs to the whole process, so it would otherwise reach later tests.
    SDL_SetHint(SDL_HINT_PREFERRED_LOCALES, nullptr);
  }
};

TEST_F(DeviceTest, LocaleNamesMapToLanguages) {
  struct Case {
    const char* locale;
    SystemLanguage lang;
  };
  // Case does not matter, and whatever follows the language code after '_', '-', '.' or '@' is
  // ignored. The code must match in full: "rus" begins with "ru" but is Other.
  const Case cases[] = {{"en", SystemLanguage::English},       {"en_US.UTF-8", SystemLanguage::English},
                        {"EN-gb", SystemLanguage::English},    {"ru", SystemLanguage::Russian},
                        {"ru_RU.UTF-8", SystemLanguage::Russian}, {"ru@latin", SystemLanguage::Russian},
                        {"de_DE", SystemLanguage::Other},      {"C", SystemLanguage::Other},
                        {"", SystemLanguage::Other},           {"rus", SystemLanguage::Other}};
  for (const Case& c : cases) EXPECT_EQ(Device::LanguageFromLocale(c.locale), c.lang) << c.locale;
}

TEST_F(DeviceTest, SystemLanguageFollowsPreferredLocales) {
  // SDL's hint takes the place of the desktop's locale list.
  SDL_SetHint(SDL_HINT_PREFERRED_LOCALES, "ru_RU,en_US");
  EXPECT_EQ(Device::Language(), SystemLanguage::Russian);
  // The first locale in the list decides, so "ru" in second place has no effect. The new hint is
  // seen without a reset in between.
  SDL_SetHint(SDL_HINT_PREFERRED_LOCALES, "en_GB,ru");
  EXPECT_EQ(Device::Language(), SystemLanguage::English);
  SDL_SetHint(SDL_HINT_PREFERRED_LOCALES, "de");
  EXPECT_EQ(Device::Language(), SystemLanguage::Other);
}

TEST_F(DeviceTest, OverrideWinsUntilCleared) {
  SDL_SetHint(SDL_HINT_PREFERRED_LOCALES, "ru_RU");
  Device::OverrideLanguage("en");
  EXPECT_EQ(Device::Language(), SystemLanguage::English);
  Device::OverrideLanguage("RU");
  EXPECT_EQ(Device::Language(), SystemLanguage::Russian);
  // Changing the hint under an active override must not show through yet; the last check of this
  // test relies on this value.
  SDL_SetHint(SDL_HINT_PREFERRED_LOCALES, "en");
  EXPECT_EQ(Device::Language(), SystemLanguage::Russian);

  // Emptied first, so that a match can only come from the refused call below.
  Log::ClearRing();
  Device::OverrideLanguage("fr");  // refused: the override stays as it was
  EXPECT_TRUE(Log::Contains("language override 'fr' is not en or ru"));
  EXPECT_EQ(Device::Language(), SystemLanguage::Russian);

  Device::OverrideLanguage("");
  EXPECT_EQ(Device::Language(), SystemLanguage::English);
}

TEST_F(DeviceTest, OnlyHttpAndHttpsAddressesAreOpenable) {
  struct Case {
    const char* url;
    bool openable;
  };
  const Case cases[] = {
      {"https://example.org/privacy", true}, {"http://example.org", true},  {"HTTPS://Example.org", true},
      {"https://", false},                   {"http:///path", false},        {"ftp://example.org", false},
      {"file:///etc/passwd", false},         {"javascript:alert(1)", false}, {"mailto:a@example.org", false},
      {"example.org", false},                {"", false},                    {"https://exa mple.org", false},
      {"https://example.org/\n", false},     {" https://example.org", false}, {"httpx://example.org", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Device::IsOpenableURL(c.url), c.openable) << '"' << c.url << '"';
}

TEST_F(DeviceTest, OpenURLHandsOnlyOpenableAddressesToTheOpener) {
  std::vector<std::string> opened;
  // The callback holds a reference to the local list, so it must not be called once this test body
  // has ended.
  Device::SetURLOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  EXPECT_TRUE(Device::OpenURL("https://example.org/terms"));
  Log::ClearRing();
  EXPECT_FALSE(Device::OpenURL("file:///etc/passwd"));
  EXPECT_TRUE(Log::Contains("refused to open 'file:///etc/passwd'"));
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/terms"});

  // The address is acceptable here, so the false can only be the opener's own result passed on.
  Device::SetURLOpener([](const std::string&) { return false; });
  EXPECT_FALSE(Device::OpenURL("https://example.org"));
}

TEST_F(DeviceTest, DefaultRouteDetection) {
  // The IPv4 table starts with this heading line, as in Linux's /proc/net/route; the IPv6 samples
  // have none.
  const std::string header =
      "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
  const std::string v4Default = header + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
  const std::string v4LocalOnly = header + "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
  // Differs from v4Default only in the flags, 0002 instead of 0003, so a zero destination alone is
  // not enough.
  const std::string v4Down = header + "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n";
  const std::string v6Default =
      "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
      "fd000000000000000000000000000001 00000400 00000002 00000000 00000003     eth0\n";
  // Also has a zero destination and prefix length, but sits on lo with other flags, so it must not
  // count as a way out.
  const std::string v6LoopbackReject =
      "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
      "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200       lo\n";
  struct Case {
    const char* name;
    std::string v4, v6;
    bool reachable;
  };
  // Either table is enough by itself: the second row has only the heading for IPv4. Malformed text
  // must give false, not a failure.
  const Case cases[] = {
      {"ipv4 default", v4Default, "", true},         {"ipv6 default", header, v6Default, true},
      {"local net only", v4LocalOnly, "", false},    {"route down", v4Down, "", false},
      {"loopback reject", "", v6LoopbackReject, false}, {"empty tables", "", "", false},
      {"garbage", "no routes\nat all", "x y", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Device::HasDefaultRoute(c.v4, c.v6), c.reachable) << c.name;
}

TEST_F(DeviceTest, OfflineOverridesReachability) {
  // Wins over whatever routes the machine has, so this half gives the same result everywhere.
  Device::ForceOffline(true);
  EXPECT_FALSE(Device::InternetReachable());
  Device::ForceOffline(false);
  Device::InternetReachable();  // whatever the machine has; must not fail
}

TEST_F(DeviceTest, FlagsAndQuit) {
  EXPECT_FALSE(Device::IsEditor());
  Device::SetEditor(true);
  EXPECT_TRUE(Device::IsEditor());
  EXPECT_FALSE(Device::RunInBackground());
  Device::SetRunInBackground(true);
  EXPECT_TRUE(Device::RunInBackground());

  Device::Quit();  // no engine: nothing happens
  // Created after the first Quit to show that the earlier request is not kept for a later engine.
  // The second Quit reaches this engine without being handed it.
  test::TestEngine engine;
  EXPECT_FALSE(engine.quitRequested());
  Device::Quit();
  EXPECT_TRUE(engine.quitRequested());
}

}  // namespace
}  // namespace vigil

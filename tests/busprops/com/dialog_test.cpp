// The dialog I2CParm in the front end's process: the component object over the real
// vexapi32.dll, the bench's Ostrel32.DLL and devices.cfg, driven as a user would.
#include <gtest/gtest.h>

#include "bench_control.h"
#include "bus_properties_support.h"
#include "form_driver.h"
#include "i2c_parm_layout.h"
#include "screen_picture.h"

namespace orvik::test {
namespace {

using namespace orvik::busprops;

constexpr const char* kNotInstalled = "{11111111-2222-3333-4444-555555555555}";
constexpr const char* kBench =
    "[Bus]\nMaxBitrate=5000000\nPortKind=%d\n[Chip 41]\nModel=flash\nVariant=N2_256K\n";

BusSettings Settings(unsigned bitrate, int address, int port, const std::string& guid = kSingleMasterGuid) {
  BusSettings s;  // interface 0: the GUID names it, as the dialog sends it
  s.bitrate = bitrate;
  s.address = address;
  s.printerPort = port;
  s.guid = guid;
  return s;
}

// One use of the component as the front end makes it.
struct Use {
  int repeatRate = 0;
  bool eightBit = true;
  short displayMode = 0;
  std::string caption = "I2C Configuration";
  std::string slaveCaption = "Device Address";
  std::vector<std::string> devices = {"SELA"};
};

// The type texts of the installed interfaces in the registry's order.
std::vector<std::string> InstalledTypes() {
  std::vector<std::string> types;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Dravina\\I2C Drivers", 0, KEY_READ, &key) != ERROR_SUCCESS)
    return types;
  char name[256];
  for (DWORD i = 0;; ++i) {
    DWORD length = sizeof name;
    if (RegEnumKeyExA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    char type[256] = {};
    LONG size = sizeof type;
    RegQueryValueA(key, name, type, &size);
    types.push_back(type);
  }
  RegCloseKey(key);
  return types;
}

std::string SelectedText(const FormDriver& form, int id) {
  const int selected = form.Selected(id);
  return selected < 0 ? std::string("<none>") : form.Items(id)[static_cast<size_t>(selected)];
}

// A visible top-level window gets a task-bar button when it asks for one (WS_EX_APPWINDOW),
// or when it has no owner and is no tool window.
bool HasTaskBarButton(HWND window) {
  const LONG_PTR exStyle = GetWindowLongPtrA(window, GWL_EXSTYLE);
  if (exStyle & WS_EX_APPWINDOW) return true;
  return GetWindow(window, GW_OWNER) == nullptr && !(exStyle & WS_EX_TOOLWINDOW);
}

class Dialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ApplyBusSettings("SELA", Settings(100000, 0x50, 1), true));
    ASSERT_TRUE(ApplyBusSettings("DEV2", Settings(400000, 0x50, 2), true));
    errorBoxes_ = ErrorBoxSwitch("SELA");
  }
  void TearDown() override { SetErrorBoxes(errorBoxes_); }

  static void SetErrorBoxes(int on) {
    HMODULE vex = GetModuleHandleA("vexapi32.dll");
    auto* set = reinterpret_cast<void(WINAPI*)(const char*, int)>(
        reinterpret_cast<void (*)()>(GetProcAddress(vex, "MsgBoxOnErrors")));
    if (set) set("SELA", on);
  }

  // Runs one use; `user` acts on the form.  Gives the repeat rate read back afterwards.
  int Run(const Use& use, const std::function<void(FormDriver&)>& user) {
    _Application* app = NewApplication();
    EXPECT_NE(app, nullptr);
    if (!app) return -2;
    VARIANT rate;
    V_VT(&rate) = VT_I4;
    V_I4(&rate) = use.repeatRate;
    app->put_RepeatRate(&rate);
    Bstr slave(Wide(use.slaveCaption).c_str());
    app->put_SlaveCaption(&slave);
    VARIANT_BOOL eightBit = use.eightBit ? VARIANT_TRUE : VARIANT_FALSE;
    app->put_SlaveAddressingMode(&eightBit);
    short mode = use.displayMode;
    app->put_DisplayMode(&mode);
    for (const std::string& device : use.devices) {
      Bstr name(Wide(device).c_str());
      app->put_AddDevice(&name);
    }
    Bstr caption(Wide(use.caption).c_str());
    app->put_Caption(&caption);
    EXPECT_TRUE(RunWithForm([&] { EXPECT_EQ(app->Show(), S_OK); }, user)) << "the form did not appear";
    VARIANT after;
    VariantInit(&after);
    app->get_RepeatRate(&after);
    app->Release();
    return V_I4(&after);
  }

  static std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }
  static std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  }

  int errorBoxes_ = 0;
};

TEST_F(Dialog, FrontEndUseShowsTheSettingsAndOkStoresWhatWasTyped) {
  const std::string before = DevicesCfg();
  const int rate = Run(Use{}, [&](FormDriver& form) {
    EXPECT_EQ(form.Caption(), "I2C Configuration");
    EXPECT_EQ(form.Text(kSlaveFrame), "Device Address");
    EXPECT_EQ(form.Items(kDeviceCombo), std::vector<std::string>{"SELA"});
    EXPECT_FALSE(form.Enabled(kDeviceCombo));    // one device
    EXPECT_EQ(form.Selected(kRepeatCombo), -1);  // 0 is no item of the list
    EXPECT_EQ(form.Text(kBitrateBox), "100");
    EXPECT_EQ(form.Text(kSlaveAddressBox), "A0");              // 0x50 in the 8-bit form
    EXPECT_EQ(form.Items(kInterfaceCombo), InstalledTypes());  // by GUID from the registry
    EXPECT_EQ(SelectedText(form, kInterfaceCombo), "SingleMaster");
    EXPECT_TRUE(form.Visible(kPortFrame));
    EXPECT_EQ(form.Text(kPortOption1), "LPT 1");
    EXPECT_TRUE(form.Checked(kPortOption1));
    EXPECT_EQ(form.Text(kCancelButton), "&Cancel");
    SaveFormPicture(form.Form(), InExeDir("i2cparm.bmp"));

    form.Type(kBitrateBox, "1x2.");  // the filter drops what is no digit
    EXPECT_EQ(form.Text(kBitrateBox), "12");
    form.Type(kSlaveAddressBox, "a1");
    form.Type(kSlaveAddressBox, "A1g");
    EXPECT_EQ(form.Text(kSlaveAddressBox), "A1");
    form.Click(kPortOption3);
    form.Choose(kRepeatCombo, 2);  // "200"
    if (form.Checked(kErrorEnableCheck) != (errorBoxes_ != 0)) ADD_FAILURE() << "error-box switch not shown";
    form.Click(kErrorEnableCheck);
    form.Click(kOkButton);
  });
  EXPECT_EQ(rate, 200);
  const BusSettings s = ReadBusSettings("SELA");
  EXPECT_EQ(s.bitrate, 12000u);
  EXPECT_EQ(s.address, 0x50);  // "A1" integer-divided by 2
  EXPECT_EQ(s.printerPort, 3);
  EXPECT_EQ(s.guid, kSingleMasterGuid);
  EXPECT_EQ(ErrorBoxSwitch("SELA"), errorBoxes_ ? 0 : 1);
  EXPECT_EQ(DevicesCfg(), Replaced(before, "[SELA]\r\nbitrate=100\r\nprinterport=1\r\n",
                                   "[SELA]\r\nbitrate=12\r\nprinterport=3\r\n"));
}

TEST_F(Dialog, TheFormStaysOutOfTheTaskBarWhoeverCallsIt) {
  // A client without a window, as a script host is: a hidden window owns the form.
  ASSERT_EQ(GetActiveWindow(), nullptr);
  Run(Use{}, [](FormDriver& form) {
    EXPECT_FALSE(HasTaskBarButton(form.Form()));
    const HWND owner = GetWindow(form.Form(), GW_OWNER);
    EXPECT_NE(owner, nullptr);
    EXPECT_FALSE(IsWindowVisible(owner));
    SaveFormPicture(form.Form(), InExeDir("i2cparm-windowless.bmp"));
    SaveScreenPicture(GetDesktopWindow(), InExeDir("desktop-windowless.bmp"));
    form.Click(kCancelButton);
  });
  // A client with a window: its active window owns the form.
  HWND client = CreateWindowExA(0, "STATIC", "client", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300,
                                nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(client, nullptr);
  SetActiveWindow(client);
  ASSERT_EQ(GetActiveWindow(), client);
  Run(Use{}, [client](FormDriver& form) {
    EXPECT_EQ(GetWindow(form.Form(), GW_OWNER), client);
    EXPECT_FALSE(HasTaskBarButton(form.Form()));
    form.Click(kCancelButton);
  });
  DestroyWindow(client);
}

TEST_F(Dialog, OkWithoutChangesKeepsTheRepeatRateAndTheFile) {
  ASSERT_TRUE(ApplyBusSettings("SELA", Settings(12500, 0x50, 1), false));  // not stored
  const std::string before = DevicesCfg();
  const int rate = Run(Use{}, [](FormDriver& form) {
    EXPECT_EQ(form.Text(kBitrateBox), "12");
    form.Click(kOkButton);
  });
  EXPECT_EQ(rate, 0);
  EXPECT_EQ(ReadBusSettings("SELA").bitrate, 12000u);
  EXPECT_EQ(DevicesCfg(), Replaced(before, "[SELA]\r\nbitrate=100\r\n", "[SELA]\r\nbitrate=12\r\n"));
}

TEST_F(Dialog, CancelEscAndTheCloseBoxApplyNothing) {
  const std::function<void(FormDriver&)> closes[] = {
      [](FormDriver& form) { form.Click(kCancelButton); },
      [](FormDriver& form) { form.PressKey(kBitrateBox, VK_ESCAPE); },
      [](FormDriver& form) { form.CloseBox(); },
  };
  for (const auto& close : closes) {
    const std::string before = DevicesCfg();
    Use use;
    use.repeatRate = 100;
    const int rate = Run(use, [&](FormDriver& form) {
      EXPECT_EQ(form.Selected(kRepeatCombo), 1);
      form.Choose(kRepeatCombo, 4);
      form.Type(kBitrateBox, "250");
      form.Click(kPortOption2);
      close(form);
    });
    EXPECT_EQ(rate, 100);
    EXPECT_EQ(ReadBusSettings("SELA").bitrate, 100000u);
    EXPECT_EQ(DevicesCfg(), before);  // byte by byte
  }
}

TEST_F(Dialog, ChangingTheDeviceAppliesTheFirstAndCancelThenReadsExit) {
  const std::string before = DevicesCfg();
  Use use;
  use.devices = {"SELA", "DEV2"};
  use.eightBit = false;
  Run(use, [](FormDriver& form) {
    EXPECT_TRUE(form.Enabled(kDeviceCombo));
    EXPECT_EQ(form.Items(kDeviceCombo), (std::vector<std::string>{"SELA", "DEV2"}));
    EXPECT_EQ(form.Text(kSlaveAddressBox), "50");  // 7-bit form
    form.Type(kBitrateBox, "50");
    form.Choose(kDeviceCombo, 1);
    EXPECT_EQ(form.Text(kCancelButton), "&Exit");
    EXPECT_EQ(form.Text(kBitrateBox), "400");
    EXPECT_TRUE(form.Checked(kPortOption2));
    form.Type(kBitrateBox, "300");
    form.Click(kCancelButton);
  });
  EXPECT_EQ(ReadBusSettings("SELA").bitrate, 50000u);
  EXPECT_EQ(ReadBusSettings("DEV2").bitrate, 400000u);
  EXPECT_EQ(DevicesCfg(), Replaced(before, "[SELA]\r\nbitrate=100\r\n", "[SELA]\r\nbitrate=50\r\n"));
}

TEST_F(Dialog, InvalidTextsReportTheDeviceAndKeepTheFormOpen) {
  // An empty bit rate, a pasted bit rate that is no number and a pasted address that is
  // not hexadecimal: the box, the settings found before stored again, the form stays.
  const std::function<void(FormDriver&)> spoil[] = {
      [](FormDriver& form) { form.Type(kBitrateBox, ""); },
      [](FormDriver& form) { SetWindowTextA(form.Control(kBitrateBox), "1e3"); },
      [](FormDriver& form) { SetWindowTextA(form.Control(kSlaveAddressBox), "zz"); },
  };
  for (const auto& edit : spoil) {
    ASSERT_TRUE(ApplyBusSettings("SELA", Settings(100000, 0x50, 1), true));
    const std::string before = DevicesCfg();
    Boxes().Clear();
    Run(Use{}, [&](FormDriver& form) {
      edit(form);
      form.Click(kOkButton);
      EXPECT_TRUE(IsWindow(form.Form()));
      EXPECT_EQ(form.Text(kBitrateBox), "100");  // the device's settings shown again
      EXPECT_EQ(form.Text(kSlaveAddressBox), "A0");
      form.Click(kCancelButton);
    });
    ASSERT_EQ(Boxes().Seen().size(), 1u);
    EXPECT_EQ(Boxes().Seen()[0].text, "SELA: settings are not valid.");
    EXPECT_EQ(Boxes().Seen()[0].caption, "Error");
    // The rollback stores the record as the library reads it, with the GUID's number.
    EXPECT_EQ(DevicesCfg(),
              Replaced(before, "printerport=1\r\ninterface=0\r\n", "printerport=1\r\ninterface=2\r\n"));
  }
}

TEST_F(Dialog, NoInterfaceSelectedReportsAndRollsBack) {
  // The device's interface is not installed, so no item matches.
  ASSERT_TRUE(ApplyBusSettings("SELA", Settings(100000, 0x50, 1, kNotInstalled), false));
  Boxes().Clear();
  Run(Use{}, [](FormDriver& form) {
    EXPECT_EQ(form.Selected(kInterfaceCombo), -1);
    form.Click(kOkButton);
    EXPECT_TRUE(IsWindow(form.Form()));
    form.Click(kCancelButton);
  });
  EXPECT_EQ(Boxes().Texts(), std::vector<std::string>{"SELA: settings are not valid."});
  // The rollback stored the settings found before.
  EXPECT_NE(DevicesCfg().find(std::string("interfaceGUID=") + kNotInstalled), std::string::npos);
}

TEST_F(Dialog, ADeviceGuidMatchesUpToItsFirstBrace) {
  const std::string longer = std::string(kSingleMasterGuid) + "-old";
  ApplyBusSettings("SELA", Settings(100000, 0x50, 1, longer), false);  // the bus library refuses it
  ASSERT_EQ(ReadBusSettings("SELA").guid, longer);
  Run(Use{}, [](FormDriver& form) {
    EXPECT_EQ(SelectedText(form, kInterfaceCombo), "SingleMaster");
    form.Click(kOkButton);
  });
  EXPECT_EQ(ReadBusSettings("SELA").guid, kSingleMasterGuid);
}

TEST_F(Dialog, UnknownDeviceListsTheInterfacesOfDevicesCfg) {
  Use use;
  use.devices = {"NOPE"};
  Run(use, [](FormDriver& form) {
    // Keys "1" and "3" count two: "1" and "2" are read, and "2" is empty.
    EXPECT_EQ(form.Items(kInterfaceCombo),
              (std::vector<std::string>{"Hardwareless", "SingleMaster", "MultiMaster", "Custom"}));
    EXPECT_EQ(form.ItemData(kInterfaceCombo, 1), 2);
    EXPECT_EQ(form.ItemData(kInterfaceCombo, 3), 7);
    EXPECT_EQ(form.Selected(kInterfaceCombo), -1);
    EXPECT_EQ(form.Text(kBitrateBox), "0");
    EXPECT_EQ(form.Text(kSlaveAddressBox), "0");
    form.PressKey(kSlaveAddressBox, VK_ESCAPE);
  });
}

TEST_F(Dialog, PortKindOfTheProbedInterfaceShapesThePortFrame) {
  bench::BenchControl bench;
  ASSERT_TRUE(bench.Ok());
  char config[256];
  snprintf(config, sizeof config, kBench, 2);
  ASSERT_TRUE(bench.LoadConfig(config)) << bench.LastError();
  Run(Use{}, [](FormDriver& form) {
    EXPECT_FALSE(form.Visible(kPortFrame));
    EXPECT_FALSE(form.Visible(kPortOption1));
    form.Click(kOkButton);  // sends the port of the option still selected
  });
  EXPECT_EQ(ReadBusSettings("SELA").printerPort, 1);

  snprintf(config, sizeof config, kBench, 1);
  ASSERT_TRUE(bench.LoadConfig(config)) << bench.LastError();
  Run(Use{}, [](FormDriver& form) {
    EXPECT_TRUE(form.Visible(kPortFrame));
    EXPECT_EQ(form.Text(kPortOption1), "COM 1");
    EXPECT_EQ(form.Text(kPortOption3), "COM 3");
    form.Click(kCancelButton);
  });
  snprintf(config, sizeof config, kBench, 0);
  ASSERT_TRUE(bench.LoadConfig(config)) << bench.LastError();
}

TEST_F(Dialog, CompactAndNoAddressDisplayModes) {
  Use compact;
  compact.displayMode = 1;
  compact.eightBit = false;
  Run(compact, [](FormDriver& form) {
    // The bottom row's controls lie below the client area: cut off by the height alone.
    RECT client{};
    GetClientRect(form.Form(), &client);
    for (int id : {kDeviceCombo, kSlaveAddressBox, kRepeatCombo}) {
      RECT r{};
      GetWindowRect(form.Control(id), &r);
      MapWindowPoints(nullptr, form.Form(), reinterpret_cast<POINT*>(&r), 2);
      EXPECT_GE(r.top, client.bottom) << id;
    }
    EXPECT_TRUE(form.Visible(kSlaveAddressBox));
    SaveFormPicture(form.Form(), InExeDir("i2cparm-compact.bmp"));
    form.Type(kSlaveAddressBox, "51");
    form.Click(kOkButton);
  });
  EXPECT_EQ(ReadBusSettings("SELA").address, 0x51);

  Use noAddress;
  noAddress.displayMode = 2;
  Run(noAddress, [](FormDriver& form) {
    EXPECT_FALSE(form.Visible(kSlaveAddressBox));
    EXPECT_TRUE(form.Visible(kSlaveFrame));
    form.Click(kOkButton);
  });
  EXPECT_EQ(ReadBusSettings("SELA").address, 0x51);
}

TEST_F(Dialog, ObjectsOfOneThreadShareTheDialogsDeviceList) {
  _Application* other = NewApplication();
  ASSERT_NE(other, nullptr);
  Bstr name(L"DEV2");
  ASSERT_EQ(other->put_AddDevice(&name), S_OK);
  Run(Use{}, [](FormDriver& form) {
    EXPECT_EQ(form.Items(kDeviceCombo), (std::vector<std::string>{"DEV2", "SELA"}));
    EXPECT_TRUE(form.Enabled(kDeviceCombo));
    form.Click(kCancelButton);
  });
  // Closing emptied the shared list: the other object's Show opens an empty form.
  EXPECT_TRUE(RunWithForm([&] { EXPECT_EQ(other->Show(), S_OK); },
                          [](FormDriver& form) {
                            EXPECT_TRUE(form.Items(kDeviceCombo).empty());
                            form.PressKey(kBitrateBox, VK_ESCAPE);
                          }));
  other->Release();
}

}  // namespace
}  // namespace orvik::test

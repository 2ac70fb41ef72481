// Component creation by name: registered factories, file factories and
// component modules.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "ZYNComponentRegistry.h"
#include "ZYNLiveObjects.h"
#include "ZYNMetaClass.h"
#include "ZYNTestComponents.h"
#include "ZYNTestFiles.h"

namespace {

using zyntest::ScopedComponentFactory;
using zyntest::ScopedEnv;
using zyntest::ScopedFileComponentFactory;
using zyntest::TempDir;
using zyntest::ZYNETestAlphaBeta;

// Only the colon separates. Empty pieces before, between or after colons vanish, while order,
// duplicates, a trailing slash and a folder named by one space survive: "::/one::two/:" gives
// "/one" and "two/".
TEST(ZYNSplitFolderListTest, KeepsTheNonEmptyFoldersInOrder) {
  using Folders = std::vector<std::string>;
  struct Case {
    const char* pList;
    Folders expected;
  } cases[] = {
      {nullptr, {}},
      {"", {}},
      {":::", {}},
      {"/one", {"/one"}},
      {"::/one::two/:", {"/one", "two/"}},
      {"/b:/a:/b", {"/b", "/a", "/b"}},
      {" : ", {" ", " "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pList ? c.pList : "(null)");
    EXPECT_EQ(ZYNSplitFolderList(c.pList), c.expected);
  }
}

// Tests that need module folders set ZYN_COMPONENT_PATH again with a ScopedEnv in their own body.
// Such a local ends before this member does, so the two settings nest.
class ZYNInstantiateComponentTest : public zyntest::LiveObjectTest {
 protected:
  // No module folder from the caller's environment.
  ScopedEnv m_NoComponentPath{"ZYN_COMPONENT_PATH", std::nullopt};
};

TEST_F(ZYNInstantiateComponentTest, CreatesTheRegisteredComponent) {
  ScopedComponentFactory factory("ZYNTestAlphaBeta",
                                 &ZYNCreateComponent<ZYNETestAlphaBeta>);
  void* pItf = nullptr;
  ASSERT_EQ(ZYNInstantiateComponent("ZYNTestAlphaBeta",
                                    zyntest::IID_ZYNITestBeta, &pItf),
            S_OK);
  // The void pointer is first taken back to ZYNBaseUnknown, then downcast. A direct cast from
  // void* to the interface would skip any address adjustment between the two types.
  auto* pBeta =
      static_cast<zyntest::ZYNITestBeta*>(static_cast<ZYNBaseUnknown*>(pItf));
  EXPECT_EQ(pBeta->Beta(), 2);
  // A creation hands its single reference to the caller, so the Release below gives up the last
  // one.
  EXPECT_EQ(pBeta->ReferenceCount(), 1u);
  pBeta->Release();
}

TEST_F(ZYNInstantiateComponentTest, FailuresLeaveTheOutPointerNull) {
  ScopedComponentFactory failing(
      "ZYNTestFailing", [](const GUID&, void** oppv) -> HRESULT {
        *oppv = reinterpret_cast<void*>(0x1);  // a careless factory
        // The factory fails after writing a non-null value, so the null expected below has to come
        // from ZYNInstantiateComponent clearing the pointer itself.
        return E_UNEXPECTED;
      });
  // This component exists but does not offer ZYNITestBeta, which must give E_NOINTERFACE and not
  // the E_FAIL of an unknown name.
  ScopedComponentFactory alphaOnly("ZYNTestAlphaOnly",
                                   &ZYNCreateComponent<zyntest::ZYNETestAlpha>);
  struct Case {
    const char* pName;
    HRESULT hrExpected;
  } cases[] = {
      {"ZYNNoSuchComponent", E_FAIL},
      {"ZYNTestFailing", E_UNEXPECTED},
      {"ZYNTestAlphaOnly", E_NOINTERFACE},
      {nullptr, E_INVALIDARG},
  };
  for (const Case& c : cases) {
    // Starts as a non-null address, so a null afterwards proves that the call wrote it, even when
    // the name is null.
    void* pItf = &pItf;
    EXPECT_EQ(
        ZYNInstantiateComponent(c.pName, zyntest::IID_ZYNITestBeta, &pItf),
        c.hrExpected)
        << (c.pName ? c.pName : "(null)");
    EXPECT_EQ(pItf, nullptr);
  }
  // The name is registered and the interface is one that other creations here ask for, which
  // leaves the null out pointer as the invalid argument.
  EXPECT_EQ(ZYNInstantiateComponent("ZYNTestAlphaOnly", CLSID_ZYNBaseUnknown,
                                    nullptr),
            E_INVALIDARG);
}

TEST_F(ZYNInstantiateComponentTest, RegistrationReplacesAndUnregisters) {
  int iFirst = 0, iSecond = 0;
  // Each factory made here holds a reference to its counter, so it must not be called once the
  // counters have gone out of scope.
  auto counting = [](int& ioCount) {
    return [&ioCount](const GUID& iIID, void** oppv) {
      ++ioCount;
      return ZYNCreateComponent<ZYNETestAlphaBeta>(iIID, oppv);
    };
  };
  ZYNRegisterComponentFactory("ZYNTestReplaced", counting(iFirst));
  ZYNRegisterComponentFactory("ZYNTestReplaced", counting(iSecond));
  void* pItf = nullptr;
  ASSERT_EQ(
      ZYNInstantiateComponent("ZYNTestReplaced", CLSID_ZYNBaseUnknown, &pItf),
      S_OK);
  static_cast<ZYNBaseUnknown*>(pItf)->Release();
  // The second registration took the name over: one creation leaves the counts at 0 and 1.
  EXPECT_EQ(iFirst, 0);
  EXPECT_EQ(iSecond, 1);
  EXPECT_TRUE(ZYNUnregisterComponentFactory("ZYNTestReplaced"));
  // A replaced factory is not kept underneath. After one removal the name is unknown, so a second
  // removal finds nothing and creation gives E_FAIL.
  EXPECT_FALSE(ZYNUnregisterComponentFactory("ZYNTestReplaced"));
  EXPECT_EQ(
      ZYNInstantiateComponent("ZYNTestReplaced", CLSID_ZYNBaseUnknown, &pItf),
      E_FAIL);
  {
    // The temporary string dies at the end of this declaration, so the creation below succeeds
    // only if the registration keeps its own copy of the name. Leaving the block removes the
    // registration.
    ZYNComponentRegistration registration(
        std::string("ZYNTestScoped").c_str(),  // a name that does not last
        &ZYNCreateComponent<ZYNETestAlphaBeta>);
    ASSERT_EQ(
        ZYNInstantiateComponent("ZYNTestScoped", CLSID_ZYNBaseUnknown, &pItf),
        S_OK);
    static_cast<ZYNBaseUnknown*>(pItf)->Release();
  }
  EXPECT_EQ(
      ZYNInstantiateComponent("ZYNTestScoped", CLSID_ZYNBaseUnknown, &pItf),
      E_FAIL);
}

// Letters, digits, underscores, hyphens and dots pass, but a dot or hyphen may not come first.
// "a..b" is accepted because without a separator it stays a single file name, whereas ".." is
// refused.
TEST(ZYNIsSafeComponentNameTest, AcceptsOnlyPlainFileNames) {
  struct Case {
    const char* pName;
    bool bSafe;
  } cases[] = {
      {"ZYNEEscSubject", true}, {"dico_1-2.v3", true},  {"a", true},
      {"9lives", true},         {"a..b", true},         {"", false},
      {nullptr, false},         {".hidden", false},     {"..", false},
      {"../x", false},          {"-x", false},          {"a/b", false},
      {"/abs", false},          {"a b", false},         {"a\\b", false},
      {"a:b", false},           {"caf\xC3\xA9", false}, {"a\nb", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ZYNIsSafeComponentName(c.pName), c.bSafe)
        << (c.pName ? c.pName : "(null)");
}

// Records which files a file factory was asked to create from.
struct FileFactoryProbe {
  // Paths in call order; they pile up until a test clears them.
  std::vector<std::string> m_Paths;
  // The returned factory captures this probe by address, so the probe must outlive its
  // registration. The tests declare probes before the scoped factories, which are therefore
  // destroyed first.
  ZYNFileComponentFactory Factory(HRESULT ihrResult = S_OK) {
    return [this, ihrResult](const char* iPath, const char*, const GUID& iIID,
                             void** oppv) {
      // Recorded before the result is chosen, so a factory told to fail still shows which file it
      // was given.
      m_Paths.push_back(iPath);
      if (FAILED(ihrResult)) return ihrResult;
      return ZYNCreateComponent<ZYNETestAlphaBeta>(iIID, oppv);
    };
  }
};

HRESULT CreateAndRelease(const char* iName) {
  void* pItf = nullptr;
  HRESULT hr = ZYNInstantiateComponent(iName, CLSID_ZYNBaseUnknown, &pItf);
  // Failures leave the pointer null, so there is a reference to give back only when something was
  // created.
  if (pItf) static_cast<ZYNBaseUnknown*>(pItf)->Release();
  return hr;
}

TEST_F(ZYNInstantiateComponentTest, UnsafeNamesNeverBecomePaths) {
  TempDir root;
  // The search folder sits one level below the root, so that "../x" joined to it would reach the
  // existing x.tst and x.so.
  std::string folder = (root.Path() / "search").string();
  // Files each unsafe name would reach if it were joined to the folder.
  for (const char* pFile :
       {"x.tst", "search/.hidden.tst", "search/-x.tst", "search/a/b.tst",
        "search/.tst", "x.so", "search/.hidden.so", "search/-x.so",
        "search/a/b.so", "search/.so"})
    root.Write(pFile);
  FileFactoryProbe probe;
  ScopedEnv path("ZYN_TEST_FILE_PATH", folder);
  ScopedEnv modules("ZYN_COMPONENT_PATH", folder);
  ScopedFileComponentFactory files(".tst", "ZYN_TEST_FILE_PATH",
                                   probe.Factory());
  // Trying to load one of the .so files written above would be reported on stderr, as
  // ModuleThatDoesNotLoadIsReported shows. Empty output therefore means no load failed, and the
  // empty probe below covers the file factories.
  testing::internal::CaptureStderr();
  // These names fail like unknown ones, with E_FAIL; E_INVALIDARG is kept for a null name.
  for (const char* pName : {"../x", ".hidden", "-x", "a/b", ""})
    EXPECT_EQ(CreateAndRelease(pName), E_FAIL) << pName;
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(probe.m_Paths.empty());

  // A registered factory still answers such a name.
  ScopedComponentFactory odd("a/b", &ZYNCreateComponent<ZYNETestAlphaBeta>);
  // Registered factories are looked up by the plain name, before the question whether it can serve
  // as a file name.
  EXPECT_EQ(CreateAndRelease("a/b"), S_OK);
}

TEST_F(ZYNInstantiateComponentTest, FileFactoriesSearchInOrder) {
  TempDir root;
  std::string first = (root.Path() / "first").string();
  std::string second = (root.Path() / "second").string();
  root.Write("second/Both.tst");
  root.Write("first/Both.tst");
  root.Write("second/OnlySecond.tst");
  root.Write("second/Ext.alt");
  root.Write("second/Ext.tst");
  root.Write("first/Failing.tst");
  root.Write("first/Folder.tst/inside");  // a folder, not a file
  root.Write("second/Folder.tst");
  root.Write("first/Registered.tst");

  FileFactoryProbe probe, alt, failing;
  // The empty entries must be skipped and the slash after the second folder must not be doubled:
  // OnlySecond is expected at second + "/OnlySecond.tst".
  ScopedEnv path("ZYN_TEST_FILE_PATH", "::" + first + ":" + second + "/:");
  ScopedEnv altPath("ZYN_TEST_ALT_PATH", second);
  ScopedFileComponentFactory files(".tst", "ZYN_TEST_FILE_PATH",
                                   probe.Factory());
  // Registered after ".tst", so for "Ext", which exists with both extensions in the same folder,
  // the ".tst" file wins and this factory is not asked.
  ScopedFileComponentFactory altFiles(".alt", "ZYN_TEST_ALT_PATH",
                                      alt.Factory());
  ScopedComponentFactory registered("Registered",
                                    &ZYNCreateComponent<ZYNETestAlphaBeta>);

  struct Case {
    const char* pName;
    HRESULT hrExpected;
    std::string expectedPath;  // empty: the file factory is not called
  } cases[] = {
      {"Both", S_OK, first + "/Both.tst"},
      {"OnlySecond", S_OK, second + "/OnlySecond.tst"},
      {"Ext", S_OK, second + "/Ext.tst"},  // the extension registered first
      {"Folder", S_OK, second + "/Folder.tst"},
      {"Registered", S_OK, ""},
      {"Missing", E_FAIL, ""},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so the comparison below also catches a second call made for the same
    // name.
    probe.m_Paths.clear();
    EXPECT_EQ(CreateAndRelease(c.pName), c.hrExpected) << c.pName;
    std::vector<std::string> expected;
    if (!c.expectedPath.empty()) expected.push_back(c.expectedPath);
    EXPECT_EQ(probe.m_Paths, expected) << c.pName;
  }
  EXPECT_TRUE(alt.m_Paths.empty());

  // The factory's own failure passes through.
  ScopedFileComponentFactory failingFiles(".tst", "ZYN_TEST_FILE_PATH",
                                          failing.Factory(E_UNEXPECTED));
  // The later registration has taken ".tst" over from the first probe. Had the first one still
  // been asked, it would have created the component and returned S_OK.
  EXPECT_EQ(CreateAndRelease("Failing"), E_UNEXPECTED);
  EXPECT_EQ(failing.m_Paths, std::vector<std::string>{first + "/Failing.tst"});
}

// The search a creation makes, as the platform tells it: the registered
// factory, the file factories in registration order with their folders,
// then the module folders.
TEST_F(ZYNInstantiateComponentTest, TellsTheSearchItMakes) {
  TempDir root;
  const std::string first = (root.Path() / "first").string();
  ScopedEnv path("ZYN_TEST_FILE_PATH", "::" + first + ":");
  // With its setting absent, the ".alt" search is still listed, but without folders, so its line
  // below ends at the colon.
  ScopedEnv altPath("ZYN_TEST_ALT_PATH", std::nullopt);
  ScopedEnv modules("ZYN_COMPONENT_PATH", first);
  // Turns the default components folder off; otherwise it would follow the path's folders and the
  // module list would not be exactly the one folder.
  ScopedEnv noDefault("ZYN_NO_DEFAULT_COMPONENTS", "1");
  FileFactoryProbe probe, alt;
  ScopedFileComponentFactory files(".tst", "ZYN_TEST_FILE_PATH",
                                   probe.Factory());
  ScopedFileComponentFactory altFiles(".alt", "ZYN_TEST_ALT_PATH",
                                      alt.Factory());
  ScopedComponentFactory registered("Registered",
                                    &ZYNCreateComponent<ZYNETestAlphaBeta>);
  struct Case {
    const char* _pName;
    bool _bFactory;
    bool _bSafeName;
  };
  // "Registered" goes through the same folder checks as "Plain": having a factory does not shorten
  // the description of the search.
  const Case cases[] = {
      {"Registered", true, true},
      {"Plain", false, true},
      {"../Plain", false, false},
  };
  for (const Case& c : cases) {
    const ZYNComponentSearch search = ZYNComponentSearchFor(c._pName);
    EXPECT_EQ(search._bFactory, c._bFactory) << c._pName;
    EXPECT_EQ(search._bSafeName, c._bSafeName) << c._pName;
    if (!c._bSafeName) {
      // Never turned into a path.
      EXPECT_TRUE(search._FileSearches.empty());
      EXPECT_TRUE(search._ModuleFolders.empty());
      continue;
    }
    // Each file search becomes one line of text, extension, setting, colon, then each folder after
    // a space, so a single comparison covers all three parts.
    std::vector<std::string> shape;
    for (const auto& files : search._FileSearches) {
      std::string line = files._Extension + " " + files._Setting + ":";
      for (const std::string& folder : files._Folders) line += " " + folder;
      shape.push_back(line);
    }
    // Other file factories may be registered by the process: those of the
    // test come in their order.
    auto tst = std::find(shape.begin(), shape.end(),
                         ".tst ZYN_TEST_FILE_PATH: " + first);
    ASSERT_NE(tst, shape.end()) << testing::PrintToString(shape);
    // The search starts at the ".tst" line and not at the beginning, so it succeeds only if ".alt"
    // comes later. The ASSERT above makes sure there is such a starting point.
    EXPECT_NE(std::find(tst, shape.end(), ".alt ZYN_TEST_ALT_PATH:"),
              shape.end())
        << testing::PrintToString(shape);
    EXPECT_EQ(search._ModuleFolders, std::vector<std::string>{first});
  }
  EXPECT_TRUE(probe.m_Paths.empty());  // nothing was created
  // A folder with or without a trailing slash gives the same path, with one slash before the name.
  EXPECT_EQ(ZYNComponentFileIn(first + "/", "N", ".tst"), first + "/N.tst");
  EXPECT_EQ(ZYNComponentFileIn(first, "N", ".tst"), first + "/N.tst");
}

TEST_F(ZYNInstantiateComponentTest, AbsentPathSettingFindsNothing) {
  TempDir root;
  root.Write("Here.tst");
  FileFactoryProbe probe;
  ScopedEnv path("ZYN_TEST_FILE_PATH", std::nullopt);
  ScopedFileComponentFactory files(".tst", "ZYN_TEST_FILE_PATH",
                                   probe.Factory());
  // An absent setting counts as no folders and not as an error of its own: the result is the
  // E_FAIL of any name that is not found.
  EXPECT_EQ(CreateAndRelease("Here"), E_FAIL);
  EXPECT_TRUE(probe.m_Paths.empty());
}

// Identifier the test module's initialiser enters in the dictionary.
const GUID IID_ZYNITestModuleItf = {
    0x7E570010,
    0x0D01,
    0x4000,
    {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10}};

TEST_F(ZYNInstantiateComponentTest, LoadsComponentModulesFromThePath) {
  TempDir empty;
  // The first folder holds no such module. It must be passed over in silence, which the empty
  // stderr below confirms, before the second one supplies it.
  ScopedEnv modules("ZYN_COMPONENT_PATH",
                    empty.Path().string() + ":" + ZYN_TEST_COMPONENT_DIR);
  testing::internal::CaptureStderr();
  void* pItf = nullptr;
  ASSERT_EQ(ZYNInstantiateComponent("ZYNTestModuleComponent",
                                    CLSID_ZYNBaseUnknown, &pItf),
            S_OK);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  static_cast<ZYNBaseUnknown*>(pItf)->Release();

  // Loading ran the module's interface initialisers.
  const ZYNMetaClass* pMeta = ZYNFillDictionary::Find(IID_ZYNITestModuleItf);
  // Stops the test here, since the next check dereferences the pointer.
  ASSERT_NE(pMeta, nullptr);
  EXPECT_STREQ(pMeta->GetClassName(), "ZYNITestModuleItf");
  EXPECT_EQ(nvt::internal::MetaObjectCreationCount("ZYNITestModuleItf"), 1);

  // Loaded once; later creations find the registered factory.
  EXPECT_EQ(CreateAndRelease("ZYNTestModuleComponent"), S_OK);
}

TEST_F(ZYNInstantiateComponentTest, ModuleThatRegistersNothingFails) {
  ScopedEnv modules("ZYN_COMPONENT_PATH", ZYN_TEST_COMPONENT_DIR);
  testing::internal::CaptureStderr();
  EXPECT_EQ(CreateAndRelease("ZYNTestEmptyModule"), E_FAIL);
  // The module loads, yet the creation fails. The message must name both the file and the
  // component that was expected from it.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            std::string("ZYNInstantiateComponent: component module \"") +
                ZYN_TEST_COMPONENT_DIR +
                "/ZYNTestEmptyModule.so\" registers no component "
                "\"ZYNTestEmptyModule\"\n");
}

TEST_F(ZYNInstantiateComponentTest, ModuleThatDoesNotLoadIsReported) {
  TempDir root;
  std::string file = root.Write("Broken.so", "not a shared object");
  // A second broken copy further along the path. The single line of output checked below shows
  // that the search stops at the first file found and does not go on to this one.
  root.Write("later/Broken.so", "also broken");
  ScopedEnv modules("ZYN_COMPONENT_PATH", root.Path().string() + ":" +
                                              (root.Path() / "later").string());
  testing::internal::CaptureStderr();
  EXPECT_EQ(CreateAndRelease("Broken"), E_FAIL);
  std::string err = testing::internal::GetCapturedStderr();
  std::string prefix =
      "ZYNInstantiateComponent: cannot load component module \"" + file +
      "\": ";
  // Searching backwards from position 0 can match only at the very start, so this is a starts-with
  // test.
  EXPECT_EQ(err.rfind(prefix, 0), 0u) << err;
  // The text after the prefix is the reason for the failure; its wording is left open, but it must
  // name the file. The search begins past the prefix because the prefix already contains that
  // path.
  EXPECT_NE(err.find(file, prefix.size()), std::string::npos) << err;
  // The first newline is also the last character, so exactly one line was written.
  EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
}

}  // namespace

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// What Windows reads of the program and of its installer before either runs: the manifest (the
// scale awareness, the common controls, the Windows versions, the rights asked for) and the
// version record that Explorer's properties show. The files are named by MIRVAL_PROGRAM and
// MIRVAL_INSTALLER (as Windows paths); a file not named is not checked.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// Gives an empty string both for a variable that is unset and for one set to nothing, and the
// tests skip on either. Each char is widened on its own, with no code page conversion, so the path
// is expected to be plain ASCII.
std::wstring fileNamed(const char *variable)
{
    const char *value = std::getenv(variable);
    return value ? std::wstring(value, value + std::strlen(value)) : std::wstring();
}

// The manifest the system would read: resource 1 of type RT_MANIFEST (24), as text.
std::optional<std::string> manifestOf(const std::wstring &file)
{
    // Mapped as data only: none of the file's code runs and its imports are not resolved, so an
    // installer can be read without starting it.
    HMODULE module = LoadLibraryExW(file.c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module)
        return std::nullopt;
    std::optional<std::string> text;
    // The type is given as a number through the W macro because RT_MANIFEST follows the UNICODE
    // setting, while FindResourceW needs a wide pointer.
    if (HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {
        // Resource data carries no terminating null, so the string is built from this size.
        const DWORD size = SizeofResource(module, found);
        if (HGLOBAL loaded = LoadResource(module, found))
            text = std::string(static_cast<const char *>(LockResource(loaded)), size);
    }
    // The locked pointer lies inside the mapping, so the text must be copied out before this call.
    FreeLibrary(module);
    return text;
}

// A part the record lacks stays empty here, so it shows up as a failed comparison in the tests
// rather than as a missing record.
struct Version
{
    std::string fixedFile, fixedProduct;        // from the fixed part, "a.b.c.d"
    std::vector<std::pair<int, int>> languages; // language and code page of each string table
    std::wstring description, product, fileVersion, productVersion, company, copyright;
};

// Returns nothing only when the version block cannot be read; a block with parts missing still
// gives a Version.
std::optional<Version> versionOf(const std::wstring &file)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0)
        return std::nullopt;
    // VerQueryValueW hands out pointers into this block, so it must outlive the queries, and what
    // is returned is copied from it.
    std::vector<char> block(size);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, block.data()))
        return std::nullopt;
    Version v;
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    if (VerQueryValueW(block.data(), L"\\", reinterpret_cast<void **>(&fixed), &length) && fixed) {
        const auto dotted = [](DWORD high, DWORD low) {
            return std::to_string(HIWORD(high)) + "." + std::to_string(LOWORD(high)) + "." +
                   std::to_string(HIWORD(low)) + "." + std::to_string(LOWORD(low));
        };
        v.fixedFile = dotted(fixed->dwFileVersionMS, fixed->dwFileVersionLS);
        v.fixedProduct = dotted(fixed->dwProductVersionMS, fixed->dwProductVersionLS);
    }
    // Laid over the raw record, so the order and the 16-bit size of the two members matter. The
    // length comes back in bytes: 8 means two pairs.
    struct Translation
    {
        WORD language, codePage;
    } *translations = nullptr;
    if (VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                       reinterpret_cast<void **>(&translations), &length)) {
        for (UINT i = 0; i < length / sizeof(Translation); ++i)
            v.languages.emplace_back(translations[i].language, translations[i].codePage);
    }
    // Without a pair the string table's name cannot be formed, so only the fixed numbers are
    // returned.
    if (v.languages.empty())
        return v;
    // Eight hex digits and the null. Language 0 with code page 1200 gives "000004b0"; only the
    // first table listed is read.
    wchar_t table[9];
    swprintf(table, 9, L"%04x%04x", v.languages[0].first, v.languages[0].second);
    // Looks up a path such as \StringFileInfo\000004b0\ProductName; a name not found gives an
    // empty string.
    const auto value = [&](const wchar_t *name) {
        const std::wstring path = std::wstring(L"\\StringFileInfo\\") + table + L"\\" + name;
        wchar_t *text = nullptr;
        UINT chars = 0;
        if (VerQueryValueW(block.data(), path.c_str(), reinterpret_cast<void **>(&text), &chars) &&
            text)
            return std::wstring(text);
        return std::wstring();
    };
    v.description = value(L"FileDescription");
    v.product = value(L"ProductName");
    v.fileVersion = value(L"FileVersion");
    v.productVersion = value(L"ProductVersion");
    v.company = value(L"CompanyName");
    v.copyright = value(L"LegalCopyright");
    return v;
}

bool has(const std::string &text, const char *part)
{
    return text.find(part) != std::string::npos;
}

// The empty wide literal makes the joined literal wide, so MIRVAL_VERSION must be a string literal
// without a prefix.
const std::wstring version = L"" MIRVAL_VERSION;
const std::string fixedVersion = MIRVAL_VERSION ".0";
// Who makes it, the same in the program's record and the installer's.
const std::wstring company = L"MIRVAL developers";
const std::wstring copyright = L"MIT licence, MIRVAL developers";

TEST(ProgramResources, TheManifestDeclaresScaleAwarenessCommonControlsAndWindowsVersions)
{
    const std::wstring program = fileNamed("MIRVAL_PROGRAM");
    if (program.empty())
        GTEST_SKIP() << "no MIRVAL_PROGRAM";
    const std::optional<std::string> manifest = manifestOf(program);
    // Must be an ASSERT: the checks below dereference the manifest.
    ASSERT_TRUE(manifest) << "no RT_MANIFEST resource 1";
    // The angle brackets tie the match to the element's whole text, so a longer or shorter list
    // fails.
    EXPECT_TRUE(has(*manifest, ">PerMonitorV2, PerMonitor<")) << *manifest;
    EXPECT_TRUE(has(*manifest, ">true/pm<")) << "for Windows before 10's 1607";
    EXPECT_TRUE(has(*manifest, "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""));
    EXPECT_TRUE(has(*manifest, "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}")) << "Windows 10 and 11";
    EXPECT_TRUE(has(*manifest, "level=\"asInvoker\""));
}

TEST(ProgramResources, TheVersionRecordNamesTheProgramItsMakerAndItsVersionWithoutALanguage)
{
    const std::wstring program = fileNamed("MIRVAL_PROGRAM");
    if (program.empty())
        GTEST_SKIP() << "no MIRVAL_PROGRAM";
    const std::optional<Version> v = versionOf(program);
    ASSERT_TRUE(v) << "no version record";
    // The fixed numbers and the texts are stored apart in the record and can disagree, so both are
    // compared.
    EXPECT_EQ(v->fixedFile, fixedVersion);
    EXPECT_EQ(v->fixedProduct, fixedVersion);
    // Its texts are English: the record says no language rather than Russian.
    EXPECT_EQ(v->languages, (std::vector<std::pair<int, int>>{{0x0000, 1200}}));
    EXPECT_EQ(v->product, L"MIRVAL");
    EXPECT_FALSE(v->description.empty());
    EXPECT_EQ(v->fileVersion, version);
    EXPECT_EQ(v->productVersion, version);
    EXPECT_EQ(v->company, company);
    EXPECT_EQ(v->copyright, copyright);
}

TEST(InstallerResources, TheInstallerIsScaleAwareAndNamesWhatItInstalls)
{
    const std::wstring installer = fileNamed("MIRVAL_INSTALLER");
    if (installer.empty())
        GTEST_SKIP() << "no MIRVAL_INSTALLER";
    const std::optional<std::string> manifest = manifestOf(installer);
    ASSERT_TRUE(manifest) << "no RT_MANIFEST resource 1";
    // Any one of the three forms is enough here, whereas the program must declare both of its own.
    EXPECT_TRUE(has(*manifest, ">true<") || has(*manifest, ">true/pm<") ||
                has(*manifest, "PerMonitor"))
        << "not aware of the system's scale, so blurred at high DPI: " << *manifest;
    EXPECT_TRUE(has(*manifest, "level=\"asInvoker\"")) << "it asks for administrator rights";
    const std::optional<Version> v = versionOf(installer);
    ASSERT_TRUE(v) << "no version record";
    EXPECT_EQ(v->fixedProduct, fixedVersion);
    EXPECT_EQ(v->fixedFile, fixedVersion);
    EXPECT_EQ(v->product, L"MIRVAL");
    EXPECT_EQ(v->productVersion, version);
    EXPECT_EQ(v->fileVersion, version);
    EXPECT_FALSE(v->description.empty());
    EXPECT_EQ(v->company, company);
    EXPECT_EQ(v->copyright, copyright);
}

} // namespace

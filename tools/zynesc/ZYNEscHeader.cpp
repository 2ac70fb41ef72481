// zynesc header: the dictionaries' variables as a C++ header of handles.
#include "ZYNEscHeader.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>

#include "ZYNEscCommandLine.h"
#include "ZYNEscCommandTable.h"
#include "ZYNEscMisses.h"
#include "ZYNEscStdout.h"
#include "ZYNEscVariablesManager.h"
#include "ZYNRecord.h"

namespace {

constexpr int kUsageStatus = 2;
constexpr int kFailureStatus = 1;

// The keywords and alternative tokens of C++20, which no namespace may be
// named.
constexpr std::string_view kKeywords[] = {
    "alignas",       "alignof",     "and",
    "and_eq",        "asm",         "auto",
    "bitand",        "bitor",       "bool",
    "break",         "case",        "catch",
    "char",          "char8_t",     "char16_t",
    "char32_t",      "class",       "compl",
    "concept",       "const",       "consteval",
    "constexpr",     "constinit",   "const_cast",
    "continue",      "co_await",    "co_return",
    "co_yield",      "decltype",    "default",
    "delete",        "do",          "double",
    "dynamic_cast",  "else",        "enum",
    "explicit",      "export",      "extern",
    "false",         "float",       "for",
    "friend",        "goto",        "if",
    "inline",        "int",         "long",
    "mutable",       "namespace",   "new",
    "noexcept",      "not",         "not_eq",
    "nullptr",       "operator",    "or",
    "or_eq",         "private",     "protected",
    "public",        "register",    "reinterpret_cast",
    "requires",      "return",      "short",
    "signed",        "sizeof",      "static",
    "static_assert", "static_cast", "struct",
    "switch",        "template",    "this",
    "thread_local",  "throw",       "true",
    "try",           "typedef",     "typeid",
    "typename",      "union",       "unsigned",
    "using",         "virtual",     "void",
    "volatile",      "wchar_t",     "while",
    "xor",           "xor_eq"};

bool IsKeyword(std::string_view iWord) {
  return std::find(std::begin(kKeywords), std::end(kKeywords), iWord) !=
         std::end(kKeywords);
}

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The name with every byte other than a letter, digit or "_" made "_", and
// each run of "_" made one.
std::string Sanitised(std::string_view iName) {
  std::string text;
  text.reserve(iName.size());
  for (char c : iName) {
    const char kept = IsLetter(c) || IsDigit(c) ? c : '_';
    if (kept == '_' && !text.empty() && text.back() == '_') continue;
    text += kept;
  }
  return text;
}

// iName as a C++ string literal: printable ASCII as it is, other bytes,
// quotes, backslashes and "?" as three-digit octal escapes.
std::string Literal(std::string_view iName) {
  std::string text = "\"";
  for (char c : iName) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\' && c != '?') {
      text += c;
    } else {
      text += '\\';
      text += static_cast<char>('0' + (byte >> 6));
      text += static_cast<char>('0' + ((byte >> 3) & 7));
      text += static_cast<char>('0' + (byte & 7));
    }
  }
  return text + "\"";
}

// A name in an error line, on one line.
std::string Shown(std::string_view iName) { return ZYNEscOneLineWord(iName); }

}  // namespace

std::string ZYNEscHandleIdentifier(std::string_view isVarName) {
  return "k" + Sanitised(isVarName);
}

std::string ZYNEscDictionaryIdentifier(std::string_view isDicoName) {
  std::string identifier = Sanitised(isDicoName);
  if (identifier.empty() || !IsLetter(identifier[0]) || IsKeyword(identifier))
    identifier.insert(0, "d");
  return identifier;
}

bool ZYNEscIsNamespaceName(std::string_view isNamespace) {
  if (isNamespace.empty()) return false;
  for (std::size_t start = 0;;) {
    const std::size_t end = isNamespace.find("::", start);
    const std::string_view part = isNamespace.substr(
        start, end == std::string_view::npos ? end : end - start);
    if (part.empty() || !(IsLetter(part[0]) || part[0] == '_') ||
        IsKeyword(part) || !std::all_of(part.begin(), part.end(), [](char c) {
          return IsLetter(c) || IsDigit(c) || c == '_';
        }))
      return false;
    if (end == std::string_view::npos) return true;
    start = end + 2;
  }
}

std::string ZYNEscHeaderText(
    const std::vector<ZYNEscHeaderDictionary>& iDictionaries,
    const std::string& isNamespace, std::string& oError) {
  oError.clear();
  std::map<std::string, std::string> dicoOf;  // namespace -> dictionary
  for (const ZYNEscHeaderDictionary& dico : iDictionaries) {
    const auto [it, bNew] =
        dicoOf.emplace(ZYNEscDictionaryIdentifier(dico._Name), dico._Name);
    if (!bNew) {
      oError = "dictionaries " + Shown(it->second) + " and " +
               Shown(dico._Name) + " would both be namespace " + it->first;
      return "";
    }
  }
  std::string text =
      "// Generated by zynesc header: one ZYNEscVariableHandle per variable "
      "of the\n// dictionaries";
  for (const ZYNEscHeaderDictionary& dico : iDictionaries)
    text += " " + Shown(dico._Name);
  text +=
      ". Do not edit: generate it anew\n// when a dictionary changes. A "
      "variable V of dictionary D is D::kV, each\n// byte of either name "
      "other than an ASCII letter, digit or _ written _ (runs\n// of _ as "
      "one), and d put before a namespace that would not start with a\n// "
      "letter or would be a keyword.\n#pragma once\n\n#include "
      "\"ZYNEscVariableHandle.h\"\n";
  if (!isNamespace.empty()) text += "\nnamespace " + isNamespace + " {\n";
  for (const ZYNEscHeaderDictionary& dico : iDictionaries) {
    const std::string space = ZYNEscDictionaryIdentifier(dico._Name);
    text += "\nnamespace " + space + " {\n";
    std::map<std::string, std::string> varOf;  // identifier -> variable
    for (const std::string& var : dico._Variables) {
      const auto [it, bNew] = varOf.emplace(ZYNEscHandleIdentifier(var), var);
      if (!bNew) {
        if (it->second == var) continue;  // listed twice: one handle
        oError = "variables " + Shown(it->second) + " and " + Shown(var) +
                 " of dictionary " + Shown(dico._Name) + " would both be " +
                 space + "::" + it->first;
        return "";
      }
      text += "inline constinit const ::ZYNEscVariableHandle " + it->first +
              "(" + Literal(dico._Name) + ", " + Literal(var) + ");\n";
    }
    text += "}  // namespace " + space + "\n";
  }
  if (!isNamespace.empty()) text += "\n}  // namespace " + isNamespace + "\n";
  return text;
}

namespace {

int UsageError(const ZYNEscCommand& iCommand, const std::string& isText) {
  std::fprintf(stderr,
               "zynesc: header: %s (usage: zynesc [--json] header %s)\n",
               isText.c_str(), ZYNEscUsageWords(*iCommand._pRow).c_str());
  return kUsageStatus;
}

int Failure(const std::string& isText) {
  std::fprintf(stderr, "zynesc: header: %s\n", isText.c_str());
  return kFailureStatus;
}

}  // namespace

int ZYNEscRunHeader(const ZYNEscCommand& iCommand, bool ibJson) {
  std::vector<std::string> dicoNames;
  for (const std::string& name : iCommand._Args)
    if (std::find(dicoNames.begin(), dicoNames.end(), name) == dicoNames.end())
      dicoNames.push_back(name);
  const std::vector<std::string> spaces = iCommand.Values("--namespace");
  const std::vector<std::string> files = iCommand.Values("-o");
  const std::string space = spaces.empty() ? "" : spaces.back();
  const std::string file = files.empty() ? "" : files.back();
  const bool bFile = !files.empty();
  if (!spaces.empty() && !ZYNEscIsNamespaceName(space))
    return UsageError(iCommand, "--namespace " + Shown(space) +
                                    " is not a C++ namespace name");

  std::vector<ZYNEscHeaderDictionary> dictionaries;
  for (const std::string& name : dicoNames) {
    ZYNListValZYNString names;
    if (name.empty() ||
        FAILED(ZYNEscVariablesManager::GetVariableNames(name.c_str(), names)))
      return Failure(ZYNEscDictionaryMissText(name));
    ZYNEscHeaderDictionary& dico = dictionaries.emplace_back();
    dico._Name = name;
    for (int k = 1; k <= names.Size(); ++k)
      dico._Variables.emplace_back(names[k].View());
  }
  std::string error;
  const std::string text = ZYNEscHeaderText(dictionaries, space, error);
  if (!error.empty()) return Failure(error + ": nothing written");
  std::size_t nHandles = 0;
  for (std::size_t at = 0;
       (at = text.find("::ZYNEscVariableHandle k", at)) != std::string::npos;
       ++at)
    ++nHandles;
  if (bFile && !ZYNWriteFileWhole(file, text, error))
    return Failure("cannot write " + Shown(file) + ": " + error);
  if (ibJson) {
    nlohmann::ordered_json result = {{"command", "header"}};
    if (bFile)
      result["file"] = file;
    else
      result["text"] = text;
    result["handles"] = nHandles;
    ZYNEscWriteOwnLine(result.dump());
  } else if (!bFile) {
    std::string body = text;
    body.pop_back();  // the line break ZYNEscWriteOwnLine adds
    ZYNEscWriteOwnLine(body);
  }
  if (!ZYNEscStdoutFailed()) return 0;
  return Failure(std::string("standard output cannot be written: ") +
                 std::strerror(errno));
}

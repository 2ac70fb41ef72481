// JSON dictionary files made for measuring, as test engineers write them.
#pragma once

#include <string>
#include <vector>

namespace zynbench {

// The text of a JSON dictionary of iCount variables, one entry a line, in a
// random order fixed by the seed: names of two words and a number, a
// 60-character annotation, levels 0 to 5, sub-levels -1 to 3, a global on
// one entry in four, every tenth entry recorded.
std::string BenchJsonDictionaryText(int iCount);

// Writes that text to the file isPath; false when it cannot be written.
bool WriteBenchJsonDictionary(const std::string& isPath, int iCount);

// Writes iText to the file isPath; false when it cannot be written.
bool WriteBenchFile(const std::string& isPath, const std::string& iText);

// The whole content of the file isPath ("" when it cannot be read).
std::string ReadBenchFile(const std::string& isPath);

// Creates the dictionary isName (found on ZYN_DICTIONARY_PATH), makes its
// records and gives them back; returns the number of records, or -1 when it
// cannot be created. With iopNames, the records' names are appended to it.
int LoadBenchJsonDictionary(const std::string& isName,
                            std::vector<std::string>* iopNames = nullptr);

}  // namespace zynbench

// What the shell may offer for a word of a zynesc command line, from the
// command table: the hidden `zynesc --complete WORD...` that the bash
// completion script calls.
#pragma once

#include <string>
#include <vector>

// What to offer for the last of iWords (the words after the program's
// name, the last being the one completed, maybe empty): the words of
// zynesc (options, commands, a command's options), the dictionaries of
// ZYN_DICTIONARY_PATH, the variables of a dictionary named before, or the
// file names of the folder.
struct ZYNEscCompletion {
  bool _bFiles = false;             // file names, which the shell lists
  std::vector<std::string> _Words;  // else these, all of them: the shell
                                    // keeps those that start with the word
};

// Decides it. A dictionary is offered when its NAME.json is a regular file
// of a folder of ZYN_DICTIONARY_PATH and NAME a name a lookup can reach; a
// dictionary's variables only when the first such file for it is a
// dictionary the reader accepts, read by the reader alone (no module is
// loaded, nothing printed). A name holding a control byte is left out:
// each word is one line. Costs a listing of the path's folders, or one
// reading of a dictionary file.
ZYNEscCompletion ZYNEscComplete(const std::vector<std::string>& iWords);

// `zynesc --complete WORD...`: writes "files", or "words" and then each
// word, one a line, on standard output. Returns 0, or 1 when standard
// output cannot be written.
int ZYNEscRunCompletion(const std::vector<std::string>& iWords);

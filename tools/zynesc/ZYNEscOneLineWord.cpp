/*
 * Hands the word to zyn::text::OneLineName and returns the text it gives.
 */
#include "ZYNEscOneLineWord.h"

#include "ZYNQuotedText.h"

std::string ZYNEscOneLineWord(std::string_view iWord) {
  return zyn::text::OneLineName(iWord);
}

// Text helpers of the seedlink folder. Private to seedlink/.
#ifndef PARVANE_SEEDLINK_SLTEXT_H
#define PARVANE_SEEDLINK_SLTEXT_H

#include <string>

// text with its ASCII letters in upper case (codes and keywords are compared so).
std::string slUpper(std::string text);

#endif

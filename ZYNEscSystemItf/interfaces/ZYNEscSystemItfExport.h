// Symbol visibility of libZYNEscSystemItf.
#pragma once

#define ExportedByZYNEscSystemItf __attribute__((visibility("default")))

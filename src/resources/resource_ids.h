#pragma once
// Identifiers of the program's resources (quillmere.rc), for C++ and the
// resource compiler alike.

// The program's icon; the lowest identifier, so the one Explorer shows.
#define IDI_PROGRAM 1

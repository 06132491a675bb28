// The program's main(): the kit calls the program's WinMain with the four
// standard parameters, none of which the program needs on this platform.
#include <kit/kit.h>

int main() { return WinMain(nullptr, nullptr, const_cast<char*>(""), 1); }

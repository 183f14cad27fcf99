// The floor of the start-up benchmark: a C++ program with the standard library linked
// and nothing to do.
#include <string>

int main(int argc, char**) { return std::string(argc > 1 ? "x" : "").size() > 1; }

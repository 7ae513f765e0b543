// A process that leaks a block, for the test of the log check: its leak report must land in the log
// folder and make the check fail.
#include <cstdlib>

void* volatile bloque = nullptr;

int main()
{
    bloque = std::malloc(64);
    bloque = nullptr;
    return 0;
}

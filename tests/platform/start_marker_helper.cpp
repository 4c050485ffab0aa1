// A program for the tests to start: it writes "<its own path>.started" and ends. Its own
// path is its first argument, which shows that the command line kept the path whole.
#include <fstream>
#include <string>

int main(int argc, char* argv[])
{
    if (argc < 1)
        return 1;
    std::ofstream(std::string(argv[0]) + ".started") << "started\n";
    return 0;
}

// Entry point of the booking server.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::puts("usage: quorval [--home DIR] [--port N] [--database URL] [--window | --console]");
      return 0;
    }
  }
  std::puts("quorval: nothing to run yet");
  return 0;
}

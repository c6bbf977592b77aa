// The peer of the launcher's start: a Qt 6 hello window built with the same flags, and
// its --version, printed before Qt starts as the launcher prints its own.
#include <QApplication>
#include <QLabel>
#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::cout << "hello 1.0\n";
    return 0;
  }
  QApplication app(argc, argv);
  QLabel hello("Hello, world");
  hello.show();
  return QApplication::exec();
}

// The framework's two exceptions. A dialog's message dispatch catches them (and anything else), so
// a handler may throw them freely; nothing thrown by a handler ever unwinds through USER32.
#pragma once

#include <exception>

// Base of the framework's own exceptions: each knows how it is reported once dispatch catches it.
class FrameworkException : public std::exception {
 public:
  virtual void Report() const = 0;
};

// Abandons the current piece of work without a word: the thrower has already dealt with the cause
// or there is nothing the user could do about it.
class SilentException : public FrameworkException {
 public:
  const char* what() const noexcept override { return "silent framework exception"; }
  void Report() const override {}
};

// A caller handed a value the program cannot work with (an index outside a list, say). Reported
// in a stop message box, since it means the program itself went wrong.
class InvalidArgumentException : public FrameworkException {
 public:
  const char* what() const noexcept override;
  void Report() const override;
};

// Runs a message handler. The framework's exceptions are reported and anything else is dropped,
// and `otherwise` is the result then: nothing may unwind through USER32's frames.
template <class Handler>
auto Guarded(Handler handler, decltype(handler()) otherwise) -> decltype(handler()) {
  try {
    return handler();
  } catch (const FrameworkException& e) {
    try {
      e.Report();
    } catch (...) {
    }
  } catch (...) {
  }
  return otherwise;
}

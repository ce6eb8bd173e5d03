#pragma once
// What one command names in the pages while it runs, so that a command that
// fails leaves the pages' objects as they were: the objects it named for the
// first time are deleted again, and those it replaced under their names,
// which the page keeps aside meanwhile, come back. A command that makes
// several outputs (a procedure's series, a declaration with its procedure,
// DATA, READ, MTOS) runs inside a scope; scopes nest, the outermost deciding.
// A math error of the values computed (a division by zero, missing data,
// codes 52 and 60 to 68) is no failure to make them: as after a series
// assignment, the outputs stay with their missing values.

#include <vector>

namespace tamrix {

class nobject;
class Page;

class MadeObjectsScope {
 public:
  MadeObjectsScope();
  // With an error pending, undoes what the scope's command named (the error
  // stays pending); otherwise deletes the objects it replaced.
  ~MadeObjectsScope();
  MadeObjectsScope(const MadeObjectsScope&) = delete;
  MadeObjectsScope& operator=(const MadeObjectsScope&) = delete;

 private:
  friend void noteObjectMade(Page& page, nobject& object);
  friend bool keepReplacedAside(Page& page, nobject& replaced);
  friend void forgetMadeObject(const nobject* gone);

  struct Entry {
    Page* page;
    nobject* object;
  };
  void rollBack();

  MadeObjectsScope* outer_;
  int uncaught_;  // exceptions in flight when the scope began
  std::vector<Entry> made_;
  std::vector<Entry> replaced_;
};

// The page named an object that had no name: inside a scope it is noted.
void noteObjectMade(Page& page, nobject& object);
// The page is about to delete `replaced`, whose name another object takes:
// true when a scope keeps it aside instead, in which case the page only
// takes it out of its lists. An object the same scope made is not kept.
[[nodiscard]] bool keepReplacedAside(Page& page, nobject& replaced);
// An object's destructor: no scope refers to it any longer.
void forgetMadeObject(const nobject* gone);
// Whether a command that undoes its outputs on failure is running: an
// output that cannot be placed then leaves its error pending, so that the
// command stops with it, rather than showing it and going on.
bool outputsUndoneOnFailure();

}  // namespace tamrix

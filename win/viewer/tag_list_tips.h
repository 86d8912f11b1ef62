// Tips for the tag list's cut cells: when the pointer rests on a cell whose text the list had to cut
// short, a tip shows the whole text, in any column. The list view's own label tips cannot do it: the
// documentation promises them for an item's label only, and Wine's list view shows none at all.
#pragma once

#include <windows.h>

#include "owners/owned.h"

// What the list wants beside a text to show it whole: the set-up sizes the columns by it, the tips
// count a cell as cut by it. The list's own margins are not published (Wine draws the text 5 pixels
// in, 7 in the first column); this is more than that, so no cut cell goes without its tip.
constexpr int kTagTextPadding = 15;

class TagListTips {
 public:
  TagListTips() = default;
  ~TagListTips();
  TagListTips(const TagListTips&) = delete;
  TagListTips& operator=(const TagListTips&) = delete;

  // Makes the tip window, owned by `owner` so that it stays above it and goes with it, and starts
  // following the pointer over `list`, a report view.
  void Attach(HWND owner, HWND list);
  // The rows are about to change: a tip on show would hold an old text.
  void Forget();

 private:
  static LRESULT CALLBACK ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                   DWORD_PTR self);
  // The cell under the point (list client coordinates) becomes the one tool, when its text is cut.
  void Follow(POINT at);
  void FollowCursor();
  void Relay(UINT message, WPARAM wParam, LPARAM lParam) const;
  void DropTool();
  void ListGone();

  OwnedWindow m_tooltip;
  HWND m_list = nullptr;
  // The cell the pointer was last seen on, and where it was then: a tool covers it when it is cut.
  int m_item = -1;
  int m_column = -1;
  RECT m_cell = {};
  bool m_tool = false;
};

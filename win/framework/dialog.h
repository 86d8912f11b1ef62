// A dialog built from a template in the program's resources, run modally or created modeless. One
// static dialog procedure finds the object and hands each message to HandleMessage, which a derived
// dialog extends with its own named handlers.
#pragma once

#include <windows.h>

#include "framework/data_exchange.h"

// Where a box width x height goes: centred over the rectangle `over`, then moved into `work` (a
// monitor's work area); its left and top edges stay inside when it is larger than work.
POINT CentredWithin(const RECT& over, const RECT& work, int width, int height);

class Dialog {
 public:
  // parent null: the owner is chosen when the window is made (see DefaultOwnerWindow).
  explicit Dialog(UINT templateId, HWND parent = nullptr);
  virtual ~Dialog();
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  // Runs the dialog until EndDialog; its result, or -1 when the window could not be made.
  INT_PTR DoModal();
  // Makes the window and returns at once; false when it could not be made. EndDialog destroys it.
  bool Create();

  // Members to controls (false) or back (true), through DoDataExchange.
  void UpdateData(bool saveAndValidate);
  // Closes the dialog: ends the modal loop with result, or destroys a modeless window.
  void EndDialog(INT_PTR result);

  UINT m_templateId;
  HWND m_parent;
  // The dialog window from WM_INITDIALOG to WM_NCDESTROY, else null.
  HWND m_window = nullptr;

 protected:
  virtual INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  // The members to controls once; true lets the dialog manager set the focus.
  virtual BOOL OnInitDialog();
  // true when handled. By default IDOK and IDCANCEL go to OnOK and OnCancel.
  virtual bool OnCommand(int id, int notifyCode, HWND control);
  // true when handled; otherwise the system's own handling (move, size, close...) runs.
  virtual bool OnSysCommand(UINT command, LPARAM lParam);
  // The window still has its controls here.
  virtual void OnDestroy() {}
  virtual void DoDataExchange(DataExchange&) {}

  // Reads the controls back, then ends the dialog with IDOK.
  virtual void OnOK();
  virtual void OnCancel();

  // Every message for this dialog or one of its controls that goes through the dialog manager's
  // keyboard handling (the modal loop, or IsDialogMessage in a modeless dialog's own loop), before
  // that handling. true swallows the message. Called only after EnablePreTranslate.
  virtual bool PreTranslateMessage(MSG&) { return false; }
  // From WM_INITDIALOG on; lasts until the window is destroyed.
  void EnablePreTranslate();

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK MessageFilter(int code, WPARAM wParam, LPARAM lParam);
  static Dialog* PreTranslatingDialogOf(HWND window);
  void DisablePreTranslate();
  INT_PTR Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
  HWND OwnerForNewWindow() const;
  void CentreIfNotPlaced(const RECT& before);

  bool m_modal = false;
};

// Moving values between a dialog's members and its controls, in one direction per pass: a dialog's
// DoDataExchange lists its pairs once and serves both directions.
#pragma once

#include <windows.h>

#include <string>

class DataExchange {
 public:
  // saveAndValidate true: controls to members; false: members to controls.
  DataExchange(HWND dialog, bool saveAndValidate) : m_dialog(dialog), m_saveAndValidate(saveAndValidate) {}

  // The control's window text.
  void Text(int controlId, std::string& value) const;
  // A check box's state: 0 clear, 1 set, 2 indeterminate. Towards the box, a member outside 0..2
  // is first set to 0, so that the member and the box agree from then on.
  void Check(int controlId, int& value) const;

  HWND m_dialog;
  bool m_saveAndValidate;
};

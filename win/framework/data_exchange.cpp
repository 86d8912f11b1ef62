#include "framework/data_exchange.h"

#include <vector>

void DataExchange::Text(int controlId, std::string& value) const {
  const HWND control = GetDlgItem(m_dialog, controlId);
  if (!m_saveAndValidate) {
    SetWindowTextA(control, value.c_str());
    return;
  }
  const int length = GetWindowTextLengthA(control);
  std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
  const int copied = GetWindowTextA(control, buffer.data(), length + 1);
  value.assign(buffer.data(), copied > 0 ? static_cast<std::size_t>(copied) : 0);
}

void DataExchange::Check(int controlId, int& value) const {
  const HWND control = GetDlgItem(m_dialog, controlId);
  if (m_saveAndValidate) {
    value = static_cast<int>(SendMessageA(control, BM_GETCHECK, 0, 0));
    return;
  }
  if (value < BST_UNCHECKED || value > BST_INDETERMINATE) value = BST_UNCHECKED;
  SendMessageA(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

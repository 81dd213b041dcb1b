// The drop-down combo box of the find and replace windows: an editable text with a list of earlier
// texts (the history), both held as Shift-JIS byte strings and shown through the codec.
#pragma once

#include <QComboBox>
#include <functional>
#include <string>
#include <vector>

// Whether two history texts are the same apart from letter case. Texts are compared character by
// character (a lead byte and a byte 20-FC make one character): equal bytes match, and two
// characters that both have a Unicode character match when those fold to the same case.
bool SameHistoryText(const std::string& A, const std::string& B);

class THistoryCombo;

// The item list of a THistoryCombo, used as a string list. It is the combo box's list itself: every
// change shows at once. Changing the list never changes the combo box's text; the selection follows
// its entry, and is removed when that entry is deleted. A bad index raises a range error.
class THistoryItems {
 public:
  explicit THistoryItems(THistoryCombo& Combo) : FCombo(Combo) {}

  int Count() const;
  std::string Strings(int Index) const;
  int Add(const std::string& S);
  void Insert(int Index, const std::string& S);
  void Delete(int Index);
  // Takes entry CurIndex out and puts it back at NewIndex.
  void Move(int CurIndex, int NewIndex);
  void Clear();
  // The index of the first entry equal to S apart from letter case (SameHistoryText), or -1.
  int IndexOf(const std::string& S) const;
  // Replaces the whole list by Lines, taken as they are (duplicates included).
  void Assign(const std::vector<std::string>& Lines);

 private:
  void CheckIndex(int Index, int High) const;

  THistoryCombo& FCombo;
};

class THistoryCombo : public QComboBox {
  Q_OBJECT

 public:
  explicit THistoryCombo(QWidget* Parent);

  // The text in the edit field. A text written here is read back byte for byte as long as the user
  // does not edit it. Writing it removes the selection and raises no event.
  std::string Text() const;
  void SetText(const std::string& Value);

  // The selected entry, -1 for none. Writing an entry's index shows its text; writing -1 (or an index
  // outside the list) removes the selection and empties the text; writing the selected index changes
  // nothing. No event is raised.
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value);

  THistoryItems& Items() { return FItems; }

  // Puts the text at the front of the history (moving an entry that equals it apart from case, which
  // keeps its own letters) and selects it.
  void AddHistory();
  // Deletes the selected entry, or else the entry equal to the text, and selects the entry that took
  // its place or the new last one; with no such entry, the text is emptied.
  void DeleteHistoryEntry();
  // Empties the list and the text.
  void ClearHistory();

  // The user edited the text or picked an entry from the list; never raised for changes by code.
  std::function<void()> OnChange;
  // Enter (with any modifier) was pressed in the edit field. The key goes no further: the combo box
  // neither adds nor selects an entry by itself.
  std::function<void()> OnEnter;

 protected:
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  friend class THistoryItems;

  // Sets the selection to Index (-1 for none) and the text to that entry's, unconditionally.
  void Select(int Index);
  // Shows Bytes in the edit field and remembers them as the text.
  void ShowText(const std::string& Bytes);
  // Runs Change on the item list with the edit field and its signals held still, then points the
  // list's current item at the selection.
  void ChangeItems(const std::function<void()>& Change);
  void UserEdited(const QString& Shown);
  void UserPicked(int Index);

  THistoryItems FItems;
  int FItemIndex = -1;
  std::string FText;  // the text's bytes, while the edit field shows FShown
  QString FShown;
};

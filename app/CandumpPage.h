// The connection dialog's page of candump logs: a file to read, as
// `candump -L` writes it (or candump's screen format), typed or picked with
// a file chooser. Standard input ("-") is the command line's alone.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "app/CanLink.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace dashvell {

class CandumpPage : public QWidget {
 public:
  // Asks the user for a file, starting at `start`; empty when none was
  // chosen.
  using FileChooser = std::function<QString(QWidget* parent, const QString& start)>;

  // chooseFile: Qt's file dialog when none is given.
  explicit CandumpPage(QWidget* parent, FileChooser chooseFile = {});

  // The box shows the choice's file when it is a candump source, else
  // nothing.
  void ShowChoice(const std::optional<CanChoice>& choice);
  // The file chosen, or nothing with the note saying why: no file, "-", a
  // path that does not exist or is a folder.
  std::optional<CanChoice> Chosen();

  QLineEdit* box() const { return box_; }
  QPushButton* browse() const { return browse_; }
  QLabel* note() const { return note_; }

 private:
  FileChooser chooseFile_;
  QLineEdit* box_ = nullptr;
  QPushButton* browse_ = nullptr;
  QLabel* note_ = nullptr;
};

}  // namespace dashvell

/*
 * Builds the connection dialog's candump page: a path box, a Browse button and a note line, laid
 * out top to bottom with a stretch below. Browse runs the injected chooser starting from whatever
 * the box holds, and editing the box clears any earlier refusal. ShowChoice fills the box from a
 * stored choice. Chosen checks the typed path and either returns a candump CanChoice or puts the
 * reason for refusing it in the note.
 */
#include "app/CandumpPage.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

namespace dashvell {
namespace {

QString Text(const std::string& s) {
  return QString::fromStdString(s);
}

// The default chooser; Qt's getOpenFileName returns an empty string when the user cancels, which
// the Browse handler treats as no choice.
QString QtFileDialog(QWidget* parent, const QString& start) {
  return QFileDialog::getOpenFileName(parent, QObject::tr("Choose a candump log"), start,
                                      QObject::tr("candump logs (*.log *.txt);;All files (*)"));
}

}  // namespace

CandumpPage::CandumpPage(QWidget* parent, FileChooser chooseFile)
    : QWidget(parent), chooseFile_(chooseFile ? std::move(chooseFile) : QtFileDialog) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* intro = new QLabel(tr("CAN frames from a candump log (as candump -L writes it, or "
                              "candump's screen format): a file, or a named pipe a capture is "
                              "written into. Each frame is shown as it is read, not at the pace "
                              "it was recorded."),
                           this);
  intro->setWordWrap(true);
  layout->addWidget(intro);
  auto* row = new QHBoxLayout;
  auto* label = new QLabel(tr("&File:"), this);
  box_ = new QLineEdit(this);
  label->setBuddy(box_);
  browse_ = new QPushButton(tr("&Browse..."), this);
  // Return in the box still presses OK, the default button.
  browse_->setAutoDefault(false);
  row->addWidget(label);
  row->addWidget(box_, 1);
  row->addWidget(browse_);
  layout->addLayout(row);
  note_ = new QLabel(this);
  note_->setWordWrap(true);
  layout->addWidget(note_);
  layout->addStretch(1);

  // The chooser starts at the box's current text, and an empty answer (cancelled) leaves the box
  // as it was.
  connect(browse_, &QPushButton::clicked, this, [this] {
    const QString file = chooseFile_(this, box_->text());
    if (!file.isEmpty()) box_->setText(file);
  });
  // Any edit, including the one Browse or ShowChoice makes, clears a refusal that no longer fits
  // the text.
  connect(box_, &QLineEdit::textChanged, note_, &QLabel::clear);
}

void CandumpPage::ShowChoice(const std::optional<CanChoice>& choice) {
  // No choice, or one of another kind, leaves the box empty rather than showing an interface or
  // device name.
  const bool candump = choice && choice->bus.kind == BusKind::kCandump;
  box_->setText(candump ? Text(choice->bus.address) : QString());
  note_->clear();
}

std::optional<CanChoice> CandumpPage::Chosen() {
  // Trimmed first, so a box holding only spaces counts as empty.
  const std::string file = box_->text().trimmed().toStdString();
  // The error_code overloads do not throw: when the check itself fails, exists returns false and
  // the path is refused as missing.
  std::error_code ec;
  QString refusal;
  if (file.empty()) {
    refusal = tr("Choose a candump log, or type its path.");
  } else if (file == "-") {
    refusal = tr("Standard input is for the command line (dashvell --candump -); choose a file.");
  } else if (!std::filesystem::exists(file, ec)) {
    refusal = tr("%1 does not exist.").arg(Text(file));
  } else if (std::filesystem::is_directory(file, ec)) {
    refusal = tr("%1 is a folder; choose a file in it.").arg(Text(file));
  }
  if (!refusal.isEmpty()) {
    note_->setText(refusal);
    return std::nullopt;
  }
  // Only kind and address are set; autoBitrate and allowRequests keep their false defaults.
  CanChoice choice;
  choice.bus.kind = BusKind::kCandump;
  choice.bus.address = file;
  return choice;
}

}  // namespace dashvell

/*
 * Builds the About box from its dialog template: the template's caption is the title, and OK
 * accepts the dialog and takes the first focus.
 */
#include "app/CAboutDlg.h"

#include <QLabel>
#include <QPushButton>

#include "app/AppIcon.h"
#include "app/TemplateControls.h"
#include "dash/ResourceIds.h"

namespace dashvell {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  const DialogTemplate& t = AboutTemplate();
  setWindowTitle(QString::fromLatin1(t.caption));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  TemplateControls controls = CreateTemplateControls(t, this);
  for (QWidget* w : controls.inOrder) {
    // A label with no text marks the icon's place and is given the program icon at 32 by 32
    // pixels.
    if (auto* label = qobject_cast<QLabel*>(w); label && label->text().isEmpty())
      label->setPixmap(AppIcon().pixmap(32, 32));
  }
  auto* ok = qobject_cast<QPushButton*>(controls.byId.at(kIdOk));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  ok->setFocus();
}

}  // namespace dashvell

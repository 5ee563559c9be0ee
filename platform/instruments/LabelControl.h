// The label control: a fixed caption on its own background. It is placed on
// the window with its text and never driven afterwards.
#pragma once

#include <QString>
#include <QWidget>

#include "platform/instruments/InstrumentLook.h"
#include "platform/instruments/InstrumentPaint.h"
#include "platform/seam/Control.h"

namespace dashvell {

class LabelControl : public QWidget, public Control {
 public:
  explicit LabelControl(const LabelLook& look, QWidget* parent = nullptr);

  // The caption is fixed: the control has no property, and every put or get
  // throws ControlError.
  void PutProperty(DispId id, const Variant&) override;
  Variant GetProperty(DispId id) override;

  const QString& caption() const { return caption_; }
  const LabelLook& look() const { return look_; }

  QSize sizeHint() const override { return {87, 13}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  LabelLook look_;
  QString caption_;
  LayerCache layer_;
};

}  // namespace dashvell

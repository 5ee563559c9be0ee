// The angular gauge: a 270-degree dial with bands, marks, labels and a pointer,
// driven by one property, the value under the pointer (kPointerValue, VT_R8).
#pragma once

#include <QString>
#include <QWidget>
#include <vector>

#include "platform/instruments/InstrumentLook.h"
#include "platform/instruments/InstrumentPaint.h"
#include "platform/seam/Control.h"
#include "platform/seam/DispatchIds.h"

namespace dashvell {

class AngularGauge : public QWidget, public Control, public GaugeDispatch {
 public:
  explicit AngularGauge(const GaugeLook& look, QWidget* parent = nullptr);

  // A put of kPointerValue with VT_R8 moves the pointer, of another type is
  // ignored; any other dispatch id throws ControlError.
  void PutProperty(DispId id, const Variant& value) override;
  Variant GetProperty(DispId id) override;

  // The value last put (as put, also beyond the scale).
  double pointerValue() const { return value_; }
  // Where the pointer is drawn, degrees counter-clockwise from 3 o'clock.
  double pointerAngleDeg() const { return angleDeg_; }
  const GaugeLook& look() const { return look_; }
  int faceBuilds() const { return face_.builds(); }

  QSize sizeHint() const override { return {160, 160}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void SetPointerValue(double v);
  void PaintFace(QPainter& p) const;
  void PaintPointer(QPainter& p) const;
  void PaintHub(QPainter& p, QPoint origin) const;
  QRect PointerBounds(double angleDeg) const;
  QRect HubBounds() const;

  GaugeLook look_;
  QString label1_, label2_;
  double value_;
  double angleDeg_;
  LayerCache face_;
  LayerCache hub_{Qt::transparent};
};

}  // namespace dashvell

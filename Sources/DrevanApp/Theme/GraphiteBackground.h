#pragma once

#include "DrevanApp/Theme/IceSilver.h"

#include <QWidget>

class QPainter;

namespace drevan {

// The tinted background behind the main window (`metallic` false) and the tray panel (`metallic` true): the
// base colour with a faint diagonal light-to-shade overlay, or the base alone under Reduce Transparency or
// increased contrast. Windows put their content inside it.
class GraphiteBackground final : public QWidget {
    Q_OBJECT
public:
    GraphiteBackground(AdaptiveColor base, bool metallic, QWidget* parent = nullptr);

    bool isMetallic() const noexcept { return metallic_; }

    static void paint(QPainter& painter, const QRectF& rect, const QWidget* context, AdaptiveColor base,
                      bool metallic);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AdaptiveColor base_;
    bool metallic_;
};

} // namespace drevan

#pragma once

#include "DrevanCore/Model/FocusModels.h"

#include <QWidget>

#include <optional>

namespace drevan {

// A project's colour dot and name in one line, in the caption size and the secondary ink; the name is
// elided when it does not fit. Reads as one accessible element.
class ProjectLabelView final : public QWidget {
    Q_OBJECT
public:
    ProjectLabelView(std::optional<FocusProject> project, std::optional<QString> fallback,
                     QWidget* parent = nullptr);

    void setProject(std::optional<FocusProject> project, std::optional<QString> fallback);
    QString text() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<FocusProject> project_;
    std::optional<QString> fallback_;
};

} // namespace drevan

#include "DrevanApp/MainWindow/FirstRunFlowView.h"

#include "DrevanApp/Accessibility/AccessibleFactories.h"
#include "DrevanApp/Accessibility/KeyboardActivation.h"
#include "DrevanApp/Editors/DailyGoalOnboardingView.h"
#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/Platform/PlatformTexts.h"
#include "DrevanApp/Theme/ContentScroller.h"
#include "DrevanApp/Theme/FocusBracketMark.h"
#include "DrevanApp/Theme/FocusFlow.h"
#include "DrevanApp/Theme/LoadErrorPanel.h"
#include "DrevanApp/Theme/PrimaryButton.h"
#include "DrevanApp/Theme/SecondaryButton.h"
#include "DrevanApp/Theme/Symbols.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemedLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace drevan {

namespace {

const QString kWelcomeText =
    QStringLiteral("Plan a goal, start a session, and make room for focused work. ") +
    PlatformText::timerAlwaysInTray;

// The mark on its rounded surface tile: the mark 114 across with 20 around it, or all of it smaller in
// proportion (the mark's lines and the tile's corners too) where the window is too low for the step.
class MarkTile final : public QWidget {
public:
    static constexpr int kFullSide = 114 + 2 * 20;

    explicit MarkTile(QWidget* parent = nullptr) : QWidget(parent), mark_(new FocusBracketMark(11, this)) {
        setSide(kFullSide);
    }

    void setSide(int side) {
        setFixedSize(side, side);
        const double scale = double(side) / kFullSide;
        const int inset = qRound(20 * scale);
        mark_->setGeometry(inset, inset, side - 2 * inset, side - 2 * inset);
        mark_->setLineWidth(11 * scale);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        const double radius = 26.0 * width() / kFullSide;
        path.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(path, Theme::color(IceSilver::surface, this));
    }

private:
    FocusBracketMark* mark_;
};

ThemedLabel* centredLabel(const QString& text, AdaptiveColor color, int pixelSize,
                          QFont::Weight weight = QFont::Normal) {
    auto* label = new ThemedLabel(text, color, pixelSize, weight);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

class WelcomeView final : public QWidget {
public:
    explicit WelcomeView(AppModel& model) {
        // On a low screen the mark gives way first; then the text scrolls, and the button stays in view.
        const ScrolledColumn column = makeScrolledColumn(this, QMargins(42, 42, 42, 42), 20);
        QBoxLayout* layout = column.body;
        layout->addWidget(centredLabel(QStringLiteral("Welcome to tarnwick"), IceSilver::secondaryInk,
                                       TypeScale::caption, QFont::Medium));
        layout->addStretch();
        auto* tile = new MarkTile;
        layout->addWidget(tile, 0, Qt::AlignHCenter);
        shrinkFirst(column, {MarkTile::kFullSide, MarkTile::kFullSide / 2},
                    [tile](int side) { tile->setSide(side); });
        layout->addWidget(centredLabel(QStringLiteral("Make time for the work that matters."), IceSilver::ink,
                                       32, QFont::DemiBold));
        const QString welcome = kWelcomeText;
        auto* body = centredLabel(welcome, IceSilver::secondaryInk, TypeScale::body);
        // The 4 points between lines.
        body->setText(QStringLiteral("<p style=\"line-height:%1px\" align=\"center\">%2</p>")
                          .arg(TypeScale::body + 8)
                          .arg(body->text().toHtmlEscaped()));
        body->setTextFormat(Qt::RichText);
        body->setAccessibleName(welcome);
        layout->addWidget(body);
        layout->addStretch();
        auto* start = new PrimaryButton(QStringLiteral("Get started"), this);
        start->setAccessibleName(start->text());
        column.buttons->addWidget(start);
        connect(start, &QAbstractButton::clicked, &model, &AppModel::completeWelcome);
    }
};

class NotificationsView final : public QWidget {
public:
    explicit NotificationsView(AppModel& model) {
        // On a low screen the bell gives way first; then the text scrolls, and the buttons stay in view.
        const ScrolledColumn column = makeScrolledColumn(this, QMargins(42, 42, 42, 42), 22);
        QBoxLayout* layout = column.body;
        layout->addStretch();
        constexpr int bellSize = 82;
        auto* bell = new SymbolView("bell.and.waves.left.and.right.fill", bellSize, IceSilver::action, this);
        bell->setAccessibleName(QString());
        layout->addWidget(bell, 0, Qt::AlignHCenter);
        shrinkFirst(column, {bellSize, bellSize / 2}, [bell](int size) { bell->setPixelSize(size); });
        layout->addWidget(centredLabel(QStringLiteral("Know when it's time for a break."), IceSilver::ink, 31,
                                       QFont::DemiBold));
        layout->addWidget(
            centredLabel(QStringLiteral("Get a quiet notification when a focus session or break ends."),
                         IceSilver::secondaryInk, TypeScale::title3));
        layout->addStretch();
        auto* allow = new PrimaryButton(QStringLiteral("Allow notifications"), this);
        allow->setAccessibleName(allow->text());
        column.buttons->addWidget(allow);
        auto* later = new SecondaryButton(QStringLiteral("Not now"), 11, this);
        later->setAccessibleName(later->text());
        column.buttons->addWidget(later);
        column.buttons->addWidget(centredLabel(QStringLiteral("You can change this later in Settings."),
                                               IceSilver::secondaryInk, TypeScale::callout));
        AppModel* target = &model;
        connect(allow, &QAbstractButton::clicked, this, [target] { target->finishNotificationStep(true); });
        connect(later, &QAbstractButton::clicked, this, [target] { target->finishNotificationStep(false); });
    }
};

// A step as a screen reader meets it: a panel named by its heading and described by its text, around the
// control the focus goes to as the step shows, so the screen reader reads the heading and the text before
// that control. As an unnamed container the step was passed over and only the control was read ("Sessions
// per day text.").
class StepAccessible final : public QAccessibleWidget {
public:
    explicit StepAccessible(QWidget* step) : QAccessibleWidget(step, QAccessible::Pane) {}
};

constexpr char kStep[] = "drevanFirstRunStep";

QAccessibleInterface* stepAccessibleFactory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && widget->property(kStep).toBool())
        return new StepAccessible(widget);
    return nullptr;
}

QWidget* asStep(QWidget* step, const QString& heading, const QString& text) {
    installAccessibleFactory("first-run step", stepAccessibleFactory);
    step->setProperty(kStep, true);
    step->setAccessibleName(heading);
    step->setAccessibleDescription(text);
    return step;
}

} // namespace

FirstRunFlowView::FirstRunFlowView(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), shownStep_(model.onboardingStep()) {
    // The flow is a nameless canvas: no stop of its own. Each step puts the focus on its first control as it
    // appears; Return that no control takes (none of them a button) goes on to the flow, as keys a control
    // leaves alone go on to the widgets holding it.
    setFocusPolicy(Qt::NoFocus);
    connect(&model_, &AppModel::storageErrorChanged, this, &FirstRunFlowView::showStorageState);
    connect(&model_, &AppModel::onboardingStepChanged, this, [this] {
        if (model_.onboardingStep() != shownStep_ && !panel_)
            showStep(!Theme::accessibility(this).reduceMotion);
    });
    showStorageState();
}

bool FirstRunFlowView::isAnimating() const {
    return fade_ && fade_->state() == QAbstractAnimation::Running;
}

void FirstRunFlowView::showStorageState() {
    if (const auto& error = model_.storageError()) {
        if (fade_)
            fade_->stop();
        delete step_;
        if (!panel_) {
            panel_ = new LoadErrorPanel(LoadErrorPanel::Placement::firstRun, this);
            connect(panel_, &LoadErrorPanel::retryRequested, &model_, &AppModel::retryStorage);
            place(panel_);
            focusFirstControl(panel_);
        }
        panel_->setMessage(*error);
        return;
    }
    if (panel_) {
        delete panel_;
        panel_ = nullptr;
    }
    if (!step_ || shownStep_ != model_.onboardingStep())
        showStep(false);
}

void FirstRunFlowView::showStep(bool animated) {
    if (fade_) {
        fade_->stop();
        fade_->deleteLater();
    }
    QWidget* old = step_;
    shownStep_ = model_.onboardingStep();
    step_ = makeStep(shownStep_);
    if (old) {
        // A step on its way out takes no more keys, nor does Tab stop in it while it fades.
        for (QWidget* child : old->findChildren<QWidget*>())
            child->setFocusPolicy(Qt::NoFocus);
    }
    if (step_) {
        place(step_);
        // However the step was reached (a click, Return in a field, a screen reader), the keyboard and a
        // screen reader go on from its first control.
        focusFirstControl(step_);
    }
    if (!old)
        return;
    if (!animated) {
        delete old;
        return;
    }
    auto* group = new QParallelAnimationGroup(this);
    const auto fade = [group](QWidget* widget, double from, double to) {
        auto* effect = new QGraphicsOpacityEffect(widget);
        effect->setOpacity(from);
        widget->setGraphicsEffect(effect);
        auto* animation = new QPropertyAnimation(effect, "opacity", group);
        animation->setDuration(kFadeMs);
        animation->setEasingCurve(QEasingCurve::InOutQuad);
        animation->setStartValue(from);
        animation->setEndValue(to);
        group->addAnimation(animation);
    };
    fade(old, 1.0, 0.0);
    old->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPointer<QWidget> arriving = step_;
    if (arriving)
        fade(arriving, 0.0, 1.0);
    connect(group, &QAbstractAnimation::finished, old, [old, arriving] {
        old->deleteLater();
        // Without the effect the step draws directly again, as it does when shown at once.
        if (arriving)
            arriving->setGraphicsEffect(nullptr);
    });
    connect(group, &QAbstractAnimation::finished, group, &QObject::deleteLater);
    fade_ = group;
    group->start();
}

QWidget* FirstRunFlowView::makeStep(OnboardingStep step) {
    switch (step) {
    case OnboardingStep::welcome:
        return asStep(new WelcomeView(model_), QStringLiteral("Make time for the work that matters."),
                      kWelcomeText);
    case OnboardingStep::dailyGoal:
        // Its text follows the number typed, and is read from the step's own lines.
        return asStep(new DailyGoalOnboardingView(model_, QStringLiteral("2")),
                      QStringLiteral("Set your daily goal"), QString());
    case OnboardingStep::notifications:
        return asStep(new NotificationsView(model_), QStringLiteral("Know when it's time for a break."),
                      QStringLiteral("Get a quiet notification when a focus session or break ends."));
    case OnboardingStep::complete:
        return nullptr;
    }
    return nullptr;
}

void FirstRunFlowView::place(QWidget* child) {
    child->setParent(this);
    child->setGeometry(rect());
    child->show();
    child->raise();
}

void FirstRunFlowView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Theme::color(IceSilver::canvas, this));
}

void FirstRunFlowView::resizeEvent(QResizeEvent* event) {
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void FirstRunFlowView::keyPressEvent(QKeyEvent* event) {
    // Reached only where no button has the focus (a focused button takes Return as its own press): the
    // step's main action.
    if (!isPlainReturn(*event) || panel_) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    switch (shownStep_) {
    case OnboardingStep::welcome:
        model_.completeWelcome();
        break;
    case OnboardingStep::dailyGoal:
        if (auto* view = qobject_cast<DailyGoalOnboardingView*>(step_.data()))
            view->setGoal();
        break;
    case OnboardingStep::notifications:
        model_.finishNotificationStep(true);
        break;
    case OnboardingStep::complete:
        break;
    }
}

} // namespace drevan

#pragma once

#include <QObject>

class QSocketNotifier;

namespace drevan {

// SIGTERM and SIGINT as a Qt signal on the main thread: the handler only writes the signal's number to a
// pipe, which the event loop reads.
class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void received(int signalNumber);

private:
    void readPipe();

    QSocketNotifier* notifier_ = nullptr;
};

} // namespace drevan

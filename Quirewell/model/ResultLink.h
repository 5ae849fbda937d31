#pragma once
// ResultLink: how a job on a queue hands its result to the object that sent
// it, on that object's (the main) thread. Jobs hold the link, never the object:
// the object cuts the link when it is destroyed, a result posted after that is
// dropped, and one already queued is dropped by Qt with its receiver.

#include <QMetaObject>
#include <QObject>

#include <memory>
#include <mutex>
#include <utility>

namespace quirewell {

template <class Receiver>
class ResultLink {
public:
    explicit ResultLink(Receiver* receiver) : receiver_(receiver) {}

    static std::shared_ptr<ResultLink> make(Receiver* receiver) { return std::make_shared<ResultLink>(receiver); }

    // Calls work(receiver) later on the receiver's thread, unless the link is cut first.
    template <class Work>
    void post(Work&& work) {
        std::lock_guard lock(mutex_);
        if (!receiver_) return;
        Receiver* receiver = receiver_;
        QMetaObject::invokeMethod(
            receiver, [receiver, work = std::forward<Work>(work)]() mutable { work(*receiver); },
            Qt::QueuedConnection);
    }

    void cut() {
        std::lock_guard lock(mutex_);
        receiver_ = nullptr;
    }

private:
    std::mutex mutex_;
    Receiver* receiver_;
};

}  // namespace quirewell

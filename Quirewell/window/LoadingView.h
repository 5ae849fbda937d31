#pragma once
// The screen while the store is being read: a small spinner over one line.

#include <QWidget>

namespace quirewell {

class LoadingView : public QWidget {
    Q_OBJECT
public:
    explicit LoadingView(QWidget* parent = nullptr);
};

}  // namespace quirewell

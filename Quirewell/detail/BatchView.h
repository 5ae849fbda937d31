#pragma once
// The detail pane for two or more selected conversations: their avatars, how
// many, their titles, the message total over the range's title, and the
// batch export.

#include <QWidget>
#include <vector>

class QPushButton;

namespace quirewell {

class AppModel;
class ExportText;
class Label;
struct Conversation;

class BatchView : public QWidget {
    Q_OBJECT
public:
    explicit BatchView(AppModel& model, QWidget* parent = nullptr);

    // Eight titles, then "N more".
    static QString titles(const std::vector<Conversation>& conversations, const ExportText& words);
    static QString totals(const std::vector<Conversation>& conversations, const QString& rangeTitle);

    void refresh();

private:
    AppModel& model_;
    class AvatarRow* avatars_;
    Label* heading_;
    Label* titles_;
    Label* totals_;
    QPushButton* export_;
};

}  // namespace quirewell

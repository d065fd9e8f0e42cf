#pragma once

#include "platform/ui/messagebox.h"

#include <QList>
#include <functional>

namespace testsupport {

// Answers the program's message boxes while it lives, as a user would: every message is kept;
// a Yes/No question takes the next queued answer (Yes when none is queued), any other box OK.
// whileShown runs as each message shows (e.g. to look at the database at that moment).
struct MessageLog
{
    MessageLog()
    {
        ui::setMessageHandler([this](const ui::Message& message) {
            messages << message;
            if (whileShown)
                whileShown(message);
            if (message.buttons == ui::Buttons::YesNo)
                return answers.isEmpty() ? ui::Answer::Yes : answers.takeFirst();
            return ui::Answer::Ok;
        });
    }
    ~MessageLog() { ui::setMessageHandler(nullptr); }
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    QList<ui::Message> messages;
    QList<ui::Answer> answers;
    std::function<void(const ui::Message&)> whileShown;
};

} // namespace testsupport

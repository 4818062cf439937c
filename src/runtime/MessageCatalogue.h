#pragma once
#include <QString>

namespace modista {

struct CatalogueMessage {
    int code;
    char kind; // 'I' information, 'E' error, 'Q' OK/Cancel question, 'C' Yes/No/Cancel
    const char *caption;
    const char *text;
};

// nullptr for a number the catalogue does not hold.
const CatalogueMessage *findMessage(int code);

// Shows catalogue message `code` through the prompter. Q and C messages
// return the button (1 OK, 2 Cancel, 6 Yes, 7 No); the others return 0, and
// so does a number outside the catalogue, which shows nothing.
int ShowMsg(int code);

} // namespace modista

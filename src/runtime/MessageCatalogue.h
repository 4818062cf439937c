#pragma once
#include <QString>
#include <functional>
#include <stdexcept>

namespace modista {

// The catalogue's messages by what they say; the numbers are the catalogue's
// own, which the language file and the operation log also use.
enum class Msg : int {
    ReLogin = -6,
    OldNumberExists = -5,
    ServerUnreachable = -4,
    OldNumberEmpty = -2,
    TypeEmpty = -1,
    NoRight = 0,
    NameEmpty = 1,
    NumberEmpty = 2,
    QtyEmpty = 3,
    NumberSeriesEnded = 4,
    NumberTooLong = 5,
    AlreadyExists = 6,
    EnterDataFirst = 7,
    NotFound = 8,
    CodeEmpty = 9,
    CustomerEmpty = 10,
    FactoryEmpty = 11,
    PeriodClosed = 12,
    SaveFirst = 13,
    AuditedNoEdit = 14,
    DefaultTemplateKept = 15,
    AccountItemEmpty = 16,
    AmountEmpty = 17,
    DeleteFailedInUse = 18,
    ConfirmForce = 19,
    ConfirmContinue = 20,
    SaveChanges = 21,
    Done = 23,
    Failed = 24,
    NotEditableHere = 25,
    PostedNoChange = 26,
    NotEditableHereReload = 27,
    LoadFailed = 28,
    WrongFlow = 29,
    OverHandedOn = 30,
    EnterAmount = 31,
    ChooseSettlingParty = 32,
    SameAccount = 33,
    AccountEmpty = 34,
    ChooseWarehouse = 35,
    PeriodAlreadyClosed = 36,
    ProductionLayoutIncomplete = 37,
    LoginInvalid = 49,
    OldPasswordWrong = 50,
    NewPasswordsDiffer = 51,
    ConfirmStart = 53,
    ConfirmUnstart = 54,
    CutoffTooEarly = 55,
    DocumentsAfterCutoff = 56,
    ChooseType = 57,
    ChooseWarehouseOrPeriod = 58,
    SixLinesUsed = 59,
    AdminHasAllRights = 60,
    NoUserChosen = 61,
    DefaultDataKept = 62,
    AmountMissing = 63,
    AmountMissingToo = 64,
    SetSizePositionsFirst = 65,
    LayNumberEmpty = 66,
    SizeListEmpty = 67,
    LayNumberExists = 68,
    PictureSearchOff = 69,
    StaleCopy = 70,
    DocumentGone = 71,
    BadDate = 72,
    TextTooLong = 73,
    UnknownCode = 74,
    StockBelowZero = 75,
    LineTaken = 76,
    WholePieces = 77,
    // style catalogue
    TooManySizes = 120,
    OutOfRange = 121,
    CodeNotFileName = 122,
    PictureUnreadable = 123,
    PictureNotStored = 124,
    // piece-rate payroll
    BundleColumnOutOfRange = 135,
    BundleNumberTwice = 136,
    CuttingHasPieceWork = 137,
    NotAWholeNumber = 138,
    BundleOverBooked = 139,
    CouponUnknown = 140,
    ProcessNotPriced = 141,
    PriceListHasPieceWork = 142,
    WorkerNumberInUse = 143,
    // wage run
    NoWagesGenerated = 150,
    FixedItemTwice = 151,
    NoWageItems = 152,
    TooManyWageItems = 153,
    WorkerSettled = 154,
    WagesGeneratedMeanwhile = 155,
    WorkerUnknown = 156,
    ConfirmNoAutoPrint = 101,
    PrintedSaveFirst = 102,
    // production orders
    NothingToSchedule = 125,
    TooManyQtyColumns = 126,
    LinesTakenMeanwhile = 127,
    // purchasing
    NoFabricLine = 130,
    PurchaseBatchStale = 131,
    // finance
    OverOwed = 145,
    DateMissing = 146,
    StatementsWritten = 147,
    // administration
    LoginLocked = 175,
    GrantBeyondOwn = 176,
    PasswordTooShort = 177,
    LastGrantHolder = 178,
    CannotDeleteSelf = 179,
    ResetOwnPassword = 180,
    UserExists = 181,
    BackupBeforeClear = 182,
    UserChangedElsewhere = 183,
    // first start
    ServerNotReached = 185,
    ServerReached = 186,
    SetupFailed = 187,
    SettingsIncomplete = 188,
    // outside processing
    LineReceived = 190,
    NotAFactory = 191,
    // deliveries
    NoOrderLine = 160,
    OverDelivered = 161,
    InvoiceReceived = 162,
    NoDeliveryLines = 163,
    CloseLineFailed = 164,
};

struct CatalogueMessage {
    int code;
    char kind; // 'I' information, 'E' error, 'Q' OK/Cancel question, 'C' Yes/No/Cancel
    const char *caption;
    const char *text;
};

// nullptr for a number the catalogue does not hold.
const CatalogueMessage *findMessage(int code);
inline const CatalogueMessage *findMessage(Msg m) { return findMessage(static_cast<int>(m)); }
QString messageText(Msg m);

// Shows a catalogue message through the prompter. Q and C messages return
// the button (1 OK, 2 Cancel, 6 Yes, 7 No); the others return 0.
int ShowMsg(Msg m);
// The same, with `arg` in place of the text's %1 (a user's name, say).
int ShowMsg(Msg m, const QString &arg);

class DbError;

// A database error as the user sees it: a lost connection as message -4,
// a value the runtime refused in its own words, anything else as `otherwise`.
void ShowDbError(const DbError &e, Msg otherwise = Msg::Failed);
// What nobody caught, at the event loop: shown, never the end of the program.
void ShowUncaught(const std::exception &e);
// Runs work from a slot outside the forms: refusals and database errors
// are shown, never thrown on. False when the work did not finish.
bool guardedRun(const std::function<void()> &work, Msg onDbError = Msg::Failed);

// A business rule's refusal: the message to show and, where one field is
// to blame, that field, so the form can put the cursor on it. `detail`
// adds what the catalogue text cannot say (a row, a name).
class RuleError : public std::runtime_error {
public:
    explicit RuleError(Msg msg, QString field = {}, QString detail = {});
    Msg msg() const { return m_msg; }
    QString field() const { return m_field; }
    QString detail() const { return m_detail; }

private:
    Msg m_msg;
    QString m_field, m_detail;
};

} // namespace modista

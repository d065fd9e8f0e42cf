/*
 * Builds the dialogs for logging in, choosing a database, setting up the administrator, changing a
 * password and managing users and groups. In those with an OK button, accept() checks the boxes,
 * calls the functions that do the work and closes the dialog only on success; a failure goes into
 * the message line and the dialog stays open. The users and groups dialogs share a base that holds
 * the list, the rights editor and the buttons. Their constructors make their own fields, then call
 * layOut(), then reload(), because database errors are written to the message line that layOut()
 * makes.
 */
#include "forms.h"

#include "core/schema/schema.h"
#include "databasesetup.h"
#include "login.h"
#include "platform/ui/messagebox.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace login {

namespace {

QLineEdit* lineEdit(QWidget* parent, const QString& name, int maxLength, bool password = false)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    if (password)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

QLabel* messageLine(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("lbl_Message"));
    label->setWordWrap(true);
    // The rule with the property selector is the more specific one, so it wins once showLine()
    // sets "saved" to true; otherwise the plain red rule applies.
    label->setStyleSheet(QStringLiteral("QLabel { color: #b00020; } "
                                        "QLabel[saved=\"true\"] { color: #1b5e20; }"));
    return label;
}

// A shown window grows to the height its contents need at its width, so that a long message
// is never cut at its top and bottom; it does not shrink under the user's hands.
void growToFit(QWidget* window)
{
    QLayout* layout = window->layout();
    if (!layout || !window->isVisible())
        return; // a window not shown yet takes its size from its contents when it is
    // Qt would lay out again only when control returns to the event loop; doing it now makes the
    // sizes read below count the text just set.
    layout->activate();
    // A word-wrapped label gets taller as it gets narrower, so the height is asked for at the
    // present width; the plain size hint is for layouts without such a widget.
    const int needed = layout->hasHeightForWidth() ? layout->totalHeightForWidth(window->width())
                                                   : layout->totalSizeHint().height();
    // With 300 pixels needed, a window 260 high grows to 300 and one 340 high stays as it is.
    if (needed > window->height())
        window->resize(window->width(), needed);
}

// A message line shows a problem in red and the confirmation of a save in dark green; its
// window makes room for the whole of it.
void showLine(QLabel* line, const QString& text, bool saved = false)
{
    // A style sheet rule that depends on a property is not looked at again when the property
    // changes. Unpolishing and polishing the label applies it afresh; without that a confirmation
    // could stay red.
    line->setProperty("saved", saved);
    line->style()->unpolish(line);
    line->style()->polish(line);
    line->setText(text);
    // Must follow setText(), since the height needed depends on the new text.
    growToFit(line->window());
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Push buttons in a QDialog are auto-default unless told otherwise, and one that has the focus
    // would then take Enter away from the OK button.
    b->setAutoDefault(false);
    return b;
}

// OK and Cancel buttons under a window, OK named cmd_OK and pressed by Enter.
QDialogButtonBox* okCancel(QDialog* dialog, const QString& okText)
{
    auto* box = new QDialogButtonBox(dialog);
    QPushButton* ok = box->addButton(okText, QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmd_OK"));
    ok->setDefault(true);
    QPushButton* cancel = box->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmd_Cancel"));
    // QDialog::accept() and reject() are virtual, so these connections reach the override of the
    // dialog at hand. A dialog changes what OK does by overriding accept(), not by connecting to
    // the button.
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

// Without an application title the dash goes too, so the title reads "Log In" and not " - Log In".
QString titled(const Login& login, const QString& what)
{
    return login.appTitle().isEmpty() ? what : login.appTitle() + QStringLiteral(" - ") + what;
}

} // namespace

// ---- Log-in window ----

LoginWindow::LoginWindow(Login& login, QWidget* parent) : QDialog(parent), m_login(login)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(titled(login, QStringLiteral("Log In")));
    auto* heading = new QLabel(QStringLiteral("Log in to %1").arg(login.appTitle()), this);
    QFont big = heading->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    heading->setFont(big);

    m_userName = lineEdit(this, QStringLiteral("txt_UserName"), 50);
    m_password = lineEdit(this, QStringLiteral("txt_Password"), 128, true);
    m_database = new QLabel(this);
    m_database->setObjectName(QStringLiteral("lbl_Database"));
    m_database->setWordWrap(true);
    // Lets the user mark and copy the path or connection string, for example to pass it on when
    // asking for help.
    m_database->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPushButton* database =
        button(this, QStringLiteral("cmd_Database"), QStringLiteral("&Database..."));
    connect(database, &QPushButton::clicked, this, &LoginWindow::chooseDatabase);
    m_message = messageLine(this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&User name:"), m_userName);
    form->addRow(QStringLiteral("&Password:"), m_password);
    form->addRow(QStringLiteral("Database:"), m_database);
    auto* databaseRow = new QHBoxLayout;
    databaseRow->addStretch();
    databaseRow->addWidget(database);
    form->addRow(databaseRow);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(form);
    layout->addWidget(m_message);
    layout->addWidget(okCancel(this, QStringLiteral("&Log In")));
    // The window follows its contents, so a database path that wraps onto several lines gets
    // their height; it is never narrower than 440 pixels.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The strut sets the least width inside the margins, so these are taken off first: with 11
    // pixels on each side it is 418, and 418 + 22 gives 440.
    const QMargins margins = layout->contentsMargins();
    layout->addStrut(440 - margins.left() - margins.right());
}

// The fields are filled here and not in the constructor, so that a window shown again starts
// without the old password or message and with the name and database as they are now.
void LoginWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    const QString last = lastUserName();
    // On a computer where nobody has logged in yet the administrator's name is offered, which
    // leaves only the password to type.
    m_userName->setText(last.isEmpty() ? kAdministratorName : last);
    m_password->clear();
    m_message->clear();
    showDatabase();
    (m_userName->text().isEmpty() ? m_userName : m_password)->setFocus();
}

// Reads the stored settings afresh rather than keeping a copy; ConnectionWindow saves them before
// it closes as accepted, so the new choice is seen here.
void LoginWindow::showDatabase()
{
    m_database->setText(ConnectionSettings::load().description());
}

void LoginWindow::chooseDatabase()
{
    // The empty text means that there is no problem to report: the user opened the window by
    // choice.
    ConnectionWindow window(m_login, QString(), this);
    if (window.exec() == QDialog::Accepted) {
        showDatabase();
        m_message->clear();
    }
}

// Login does the checking and supplies the words for a refusal. The password box is emptied on
// either way out, while the user name stays for the next try.
void LoginWindow::accept()
{
    QString error;
    if (!m_login.logIn(m_userName->text(), m_password->text(), &error)) {
        showLine(m_message, error);
        m_password->clear();
        (m_userName->text().trimmed().isEmpty() ? m_userName : m_password)->setFocus();
        return;
    }
    m_password->clear();
    QDialog::accept();
}

// Escape, the Cancel button and closing the window all arrive here, so cancelLogIn() is told of
// each of them. It is called once the dialog has finished.
void LoginWindow::reject()
{
    m_password->clear();
    QDialog::reject();
    m_login.cancelLogIn();
}

// ---- Connection window ----

ConnectionWindow::ConnectionWindow(Login& login, const QString& problem, QWidget* parent,
                                   Purpose purpose)
    : QDialog(parent), m_login(login)
{
    setObjectName(QStringLiteral("frmConnection"));
    setWindowTitle(titled(login, QStringLiteral("Database")));
    // The boxes of both engines are filled from the stored settings, whichever engine is in use,
    // so that switching over shows what was entered there earlier.
    const ConnectionSettings settings = ConnectionSettings::load();
    // The first start changes the wording and adds the welcome text; the fields and what accept()
    // does with them are the same.
    const bool firstStart = purpose == Purpose::FirstStart;

    m_sqlite = new QRadioButton(
        firstStart ? QStringLiteral("&Make the clinic's database on this computer (SQLite file)")
                   : QStringLiteral("&SQLite file on this computer"),
        this);
    m_sqlite->setObjectName(QStringLiteral("opt_SQLite"));
    m_postgres = new QRadioButton(
        firstStart ? QStringLiteral("Connect to the clinic's database on a &server (PostgreSQL)")
                   : QStringLiteral("&PostgreSQL database shared by workstations"),
        this);
    m_postgres->setObjectName(QStringLiteral("opt_PostgreSQL"));
    m_file = lineEdit(this, QStringLiteral("txt_DatabaseFile"), 1000);
    m_file->setText(QDir::toNativeSeparators(settings.sqlitePath()));
    QPushButton* browse = button(this, QStringLiteral("cmd_Browse"), QStringLiteral("&Browse..."));
    connect(browse, &QPushButton::clicked, this, [this] {
        // A save dialog lets the user name a file that does not exist yet, which an open dialog
        // would not. Nothing is written here, so the question about overwriting an existing file
        // is turned off.
        const QString file = QFileDialog::getSaveFileName(
            this, QStringLiteral("Clinic database file"), m_file->text(),
            QStringLiteral("SQLite databases (*.sqlite *.db);;All files (*)"), nullptr,
            QFileDialog::DontConfirmOverwrite);
        if (!file.isEmpty())
            m_file->setText(QDir::toNativeSeparators(file));
    });
    m_conninfo = lineEdit(this, QStringLiteral("txt_ConnectionString"), 1000);
    m_conninfo->setText(settings.postgresConnection);
    m_conninfo->setPlaceholderText(QStringLiteral("host=server dbname=tibra user=clinic"));
    m_password = lineEdit(this, QStringLiteral("txt_ServerPassword"), 128, true);
    m_password->setPlaceholderText(QStringLiteral("only if the server asks; never kept"));
    m_message = messageLine(this);
    // The window has no layout and is not visible yet, so growToFit() returns at once; the first
    // showing makes room for the text.
    showLine(m_message, problem);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(browse);
    auto* pgForm = new QFormLayout;
    pgForm->addRow(QStringLiteral("Connection:"), m_conninfo);
    pgForm->addRow(QStringLiteral("Password:"), m_password);

    auto* layout = new QVBoxLayout(this);
    if (firstStart) {
        // A workstation of a clinic that already works on a server must not make a database
        // of its own by mistake: the window says which way is which.
        auto* welcome = new QLabel(
            QStringLiteral(
                "This computer has no clinic database yet.\n\nWhere the clinic's workstations "
                "share a database on a server, connect to it: enter its connection string "
                "(the server's password comes from the password file ~/.pgpass, or type it "
                "below; it is never kept). Otherwise make the clinic's database on this "
                "computer: you then choose the administrator's password and enter the clinic's "
                "name and letterhead footer, which head and close every print."),
            this);
        welcome->setObjectName(QStringLiteral("lbl_FirstStart"));
        welcome->setWordWrap(true);
        layout->addWidget(welcome);
    }
    layout->addWidget(m_sqlite);
    layout->addLayout(fileRow);
    layout->addWidget(m_postgres);
    layout->addLayout(pgForm);
    layout->addWidget(m_message);
    layout->addWidget(
        okCancel(this, firstStart ? QStringLiteral("C&ontinue") : QStringLiteral("C&onnect")));
    setMinimumWidth(520);

    (settings.engine == ConnectionSettings::Engine::PostgreSQL ? m_postgres : m_sqlite)
        ->setChecked(true);
    // The two radio buttons share a parent and exclude each other, so the toggling of one tells of
    // both. The direct call below is needed because the choice above was made before this
    // connection.
    connect(m_sqlite, &QRadioButton::toggled, this, &ConnectionWindow::updateEngine);
    updateEngine();
}

void ConnectionWindow::updateEngine()
{
    const bool sqlite = m_sqlite->isChecked();
    m_file->setEnabled(sqlite);
    // The browse button has no member and is found by its object name, so the name here and the
    // one given in the constructor must change together.
    findChild<QPushButton*>(QStringLiteral("cmd_Browse"))->setEnabled(sqlite);
    m_conninfo->setEnabled(!sqlite);
    m_password->setEnabled(!sqlite);
}

// Opens or makes the database the settings name, asking first before a new one is made anywhere
// but in the default file. A No is thrown as db::Error like a real failure, so that accept() has
// one path that shows the reason and keeps the window open.
db::Connection ConnectionWindow::open(const ConnectionSettings& settings)
{
    if (settings.engine == ConnectionSettings::Engine::SQLite) {
        const QString path = settings.sqlitePath();
        // The default file goes to openDatabase() even when it is missing, since that makes it
        // without a question.
        if (settings.usesDefaultFile() || QFileInfo::exists(path))
            return openDatabase(settings);
        if (ui::showMessage(QStringLiteral("There is no database file \"%1\".\n\nMake a new clinic "
                                           "database there?")
                                .arg(QDir::toNativeSeparators(path)),
                            ui::Buttons::YesNo, ui::Icon::Question,
                            m_login.appTitle()) != ui::Answer::Yes)
            throw db::Error(QStringLiteral("Choose an existing database file, or let a new one be "
                                           "made."));
        return createDatabase(path);
    }
    db::Connection c = openDatabase(settings, m_password->text());
    // A server database is often created empty by its administrator, so an empty one is no error
    // here but is offered for set-up. One that holds something is returned as it is, for
    // useConnection() to judge.
    if (schema::isEmpty(c)) {
        if (ui::showMessage(QStringLiteral("The database \"%1\" is empty.\n\nSet it up as a new "
                                           "clinic database?")
                                .arg(c.databaseName()),
                            ui::Buttons::YesNo, ui::Icon::Question,
                            m_login.appTitle()) != ui::Answer::Yes)
            throw db::Error(QStringLiteral("The database is empty; it cannot be used until it is "
                                           "set up."));
        schema::install(c);
    }
    return c;
}

// Collects the boxes into settings, opens the database, hands it to Login and saves the settings
// last. Each way out before that leaves the stored settings as they were and this window open.
void ConnectionWindow::accept()
{
    ConnectionSettings settings;
    if (m_postgres->isChecked()) {
        settings.engine = ConnectionSettings::Engine::PostgreSQL;
        // A password typed into the string goes to the password box, which is never kept.
        const SplitConnection split = splitPassword(m_conninfo->text().trimmed());
        // The box shows the string without its password at once, so a password typed there does
        // not stay readable, even when the connection then fails.
        m_conninfo->setText(split.connection);
        // Without one in the string, whatever was typed into the password box stays in force.
        if (!split.password.isEmpty())
            m_password->setText(split.password);
        settings.postgresConnection = split.connection;
        // save() writes both places, so the one not chosen is carried over from the stored
        // settings; otherwise choosing PostgreSQL would wipe the file path, and the other way
        // round below.
        settings.sqliteFile = ConnectionSettings::load().sqliteFile;
    } else {
        const QString file = QDir::fromNativeSeparators(m_file->text().trimmed());
        if (file.isEmpty()) {
            showLine(m_message, QStringLiteral("Please enter the database file."));
            return;
        }
        // A relative path is resolved now, against the present working directory, so that the
        // stored one means the same file at the next start from elsewhere.
        settings.sqliteFile = QFileInfo(file).absoluteFilePath();
        settings.postgresConnection = ConnectionSettings::load().postgresConnection;
        // The default file is stored as an empty path, which sqlitePath() turns back into the
        // default. The setting then follows the user's data location instead of fixing today's
        // path.
        if (settings.usesDefaultFile())
            settings.sqliteFile.clear();
    }
    showLine(m_message, QStringLiteral("Connecting..."));
    // Opening blocks the event loop, so the line is painted now; an ordinary update would be drawn
    // only after the attempt was over.
    m_message->repaint();
    try {
        // Must be asked before open(): afterwards the file exists and the answer would be false,
        // and a refused new file would be left behind.
        const bool made = settings.makesNewFile();
        db::Connection c = open(settings);
        m_password->clear();
        if (!m_login.useConnection(c)) {
            // A file made here and then not taken is not left behind half-made.
            if (made)
                removeDatabaseFile(c);
            // A refusal by Login is no exception; its words are fetched separately.
            showLine(m_message, m_login.refusal());
            return;
        }
    } catch (const db::Error& e) {
        m_password->clear();
        showLine(m_message, e.message());
        return;
    }
    // Reached only when the database was opened and taken, so a failed attempt cannot replace
    // settings that work.
    settings.save();
    QDialog::accept();
}

// ---- Administrator window ----

AdministratorWindow::AdministratorWindow(db::Connection& connection,
                                         const QList<RightsObjectDefinition>& objects,
                                         const QString& appTitle, QWidget* parent)
    : QDialog(parent), m_connection(connection), m_objects(objects)
{
    setObjectName(QStringLiteral("frmAdministrator"));
    setWindowTitle(appTitle.isEmpty() ? QStringLiteral("Administrator")
                                      : appTitle + QStringLiteral(" - Administrator"));
    auto* text = new QLabel(
        QStringLiteral("This clinic database has no administrator yet.\n\nChoose the password of "
                       "the administrator, who logs in with the user name \"%1\" and manages "
                       "the users and their rights, and enter the clinic's name and the footer "
                       "line of its letterhead (address, telephone): they head and close every "
                       "print, and Company Information changes them later.")
            .arg(kAdministratorName),
        this);
    text->setWordWrap(true);
    m_password = lineEdit(this, QStringLiteral("txt_Password"), 128, true);
    m_confirm = lineEdit(this, QStringLiteral("txt_ConfirmPassword"), 128, true);
    // A database may hold a profile already although it has no administrator; the boxes then start
    // with it. Their length limits are the lengths the profile functions allow.
    const ClinicProfile stored = clinicProfile(connection);
    m_clinicName = lineEdit(this, QStringLiteral("txt_CompanyName"), kClinicNameLength);
    m_clinicName->setText(stored.name);
    m_footer = lineEdit(this, QStringLiteral("txt_ReportFooter"), kLetterHeadFooterLength);
    m_footer->setText(stored.footer);
    m_message = messageLine(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Password:"), m_password);
    form->addRow(QStringLiteral("&Once more:"), m_confirm);
    form->addRow(QStringLiteral("Clinic's &name:"), m_clinicName);
    form->addRow(QStringLiteral("Letterhead &footer:"), m_footer);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(form);
    layout->addWidget(m_message);
    layout->addWidget(okCancel(this, QStringLiteral("&Set Password")));
    setMinimumWidth(420);
}

void AdministratorWindow::accept()
{
    // A missing name or footer keeps the passwords typed, so that only the box at fault is
    // typed again.
    const ClinicProfile profile{m_clinicName->text(), m_footer->text()};
    // Checked before the passwords and left early, ahead of the clearing below. The first problem
    // found is the name's, so when the name has none the footer is at fault and gets the focus.
    if (const QString problem = clinicProfileProblem(profile); !problem.isEmpty()) {
        showLine(m_message, problem);
        (clinicNameProblem(profile.name).isEmpty() ? m_footer : m_clinicName)->setFocus();
        return;
    }
    const QString password = m_password->text();
    // The rules for a password come before the comparison, and nothing is written until both hold.
    // setUpAdministrator() gets the password and the profile in one call.
    QString problem = passwordProblem(password);
    if (problem.isEmpty() && password != m_confirm->text())
        problem = QStringLiteral("The two passwords differ. Please type them again.");
    if (problem.isEmpty()) {
        try {
            setUpAdministrator(m_connection, password, m_objects, profile);
        } catch (const db::Error& e) {
            problem = e.message();
        }
    }
    // From here on both boxes are emptied, on success as well as on failure, so a refused password
    // has to be typed twice again.
    m_password->clear();
    m_confirm->clear();
    if (!problem.isEmpty()) {
        showLine(m_message, problem);
        m_password->setFocus();
        return;
    }
    QDialog::accept();
}

// ---- Change-password window ----

ChangePasswordWindow::ChangePasswordWindow(Login& login, QWidget* parent)
    : QDialog(parent), m_login(login)
{
    setObjectName(QStringLiteral("frmChangePassword"));
    setWindowTitle(titled(login, QStringLiteral("Change Password")));
    m_old = lineEdit(this, QStringLiteral("txt_OldPassword"), 128, true);
    m_new = lineEdit(this, QStringLiteral("txt_NewPassword"), 128, true);
    m_confirm = lineEdit(this, QStringLiteral("txt_ConfirmPassword"), 128, true);
    m_message = messageLine(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Present password:"), m_old);
    form->addRow(QStringLiteral("&New password:"), m_new);
    form->addRow(QStringLiteral("New password &again:"), m_confirm);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_message);
    layout->addWidget(okCancel(this, QStringLiteral("&Change")));
    setMinimumWidth(380);
}

void ChangePasswordWindow::accept()
{
    QString problem;
    const QString password = m_new->text();
    try {
        db::Connection c = m_login.Connection();
        // The steps form one chain: present password, repetition, password rules, then the write.
        // Each is tried only when those before it raised no problem, so setPassword() is not
        // reached without the right present password.
        if (!checkPassword(c, m_login.UserCode(), m_old->text()))
            problem = QStringLiteral("The present password is not right.");
        else if (password != m_confirm->text())
            problem = QStringLiteral("The new password and its repetition differ.");
        else if (problem = passwordProblem(password); problem.isEmpty())
            setPassword(c, m_login.UserCode(), password);
    } catch (const db::Error& e) {
        problem = e.message();
    }
    // All three are emptied whatever the result, which is why a failure puts the focus on the
    // first box.
    for (QLineEdit* e : {m_old, m_new, m_confirm})
        e->clear();
    if (!problem.isEmpty()) {
        showLine(m_message, problem);
        m_old->setFocus();
        return;
    }
    QDialog::accept();
    // Shown after the dialog has closed, so the user does not see the emptied boxes behind the
    // message.
    ui::showMessage(QStringLiteral("Your password has been changed."), ui::Buttons::Ok,
                    ui::Icon::Information, m_login.appTitle());
}

// ---- Rights editor ----

RightsEditor::RightsEditor(QWidget* parent) : QWidget(parent)
{
    m_table = new QTableWidget(0, 3, this);
    m_table->setObjectName(QStringLiteral("grd_Rights"));
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("No"), QStringLiteral("Menu item"), QStringLiteral("Rights")});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The object the keys act on is the row shown chosen.
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab then leaves the table for the next control instead of walking through its cells, which
    // keeps the buttons within reach of the keyboard.
    m_table->setTabKeyNavigation(false);
    // Key presses on the table go through eventFilter() first, where a rights letter sets the
    // chosen row.
    m_table->installEventFilter(this);
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    QPushButton* all = button(this, QStringLiteral("cmd_AllRights"), QStringLiteral("&All Rights"));
    QPushButton* none = button(this, QStringLiteral("cmd_NoRights"), QStringLiteral("N&o Rights"));
    connect(all, &QPushButton::clicked, this, [this] { setAll(kAllRights); });
    connect(none, &QPushButton::clicked, this, [this] { setAll(kNoRights); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(all);
    buttons->addWidget(none);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);
}

// Fills one table row for each object that has a caption. Row n of the table is entry n of
// m_objects from here on, and the other methods rely on that; an object's place in the rights
// string is its id, not its row.
void RightsEditor::setObjects(const QList<RightsObject>& objects)
{
    m_objects.clear();
    // Separators carry no caption and no meaning of their own; they keep their letter.
    for (const RightsObject& o : objects)
        if (!o.caption.trimmed().isEmpty())
            m_objects.append(o);
    m_table->setRowCount(int(m_objects.size()));
    for (int row = 0; row < m_objects.size(); ++row) {
        const RightsObject& o = m_objects[row];
        m_table->setItem(row, 0, new QTableWidgetItem(QString::number(o.id)));
        // Captions are menu texts, so the ampersand that marks the access key is taken out:
        // "&Patients" is shown as "Patients".
        auto* caption = new QTableWidgetItem(QString(o.caption).remove(QLatin1Char('&')).trimmed());
        caption->setToolTip(o.key);
        m_table->setItem(row, 1, caption);
        auto* combo = new QComboBox(m_table);
        // No Tab stop of its own: the table takes the keys for the row chosen.
        combo->setFocusPolicy(Qt::NoFocus);
        // Each entry carries its letter as data, and look-ups go by that data, so the wording
        // shown can change without harm.
        for (char c = kFirstRightsLetter; c <= kLastRightsLetter; ++c)
            combo->addItem(QStringLiteral("%1 - %2").arg(QChar::fromLatin1(c),
                                                         rightsText(QChar::fromLatin1(c))),
                           QChar::fromLatin1(c));
        m_table->setCellWidget(row, 2, combo);
    }
    m_table->resizeColumnToContents(0);
    // The new combo boxes all stand at their first entry; this puts the letters already held back
    // into them, so setObjects() and setLetters() may come in either order.
    setLetters(m_letters);
}

// The cast holds because setObjects() puts a combo box into column 2 of each row it makes. The row
// must be a valid one; a current row of -1 has to be sorted out by the caller.
QComboBox* RightsEditor::comboAt(int row) const
{
    return static_cast<QComboBox*>(m_table->cellWidget(row, 2));
}

// Shows a rights string, in which the letter for an object stands at position id, counted from 1.
// The whole string is kept, because letters() needs the positions that have no row.
void RightsEditor::setLetters(const QString& letters)
{
    m_letters = letters;
    for (int row = 0; row < m_objects.size(); ++row) {
        const int position = m_objects[row].id;
        // An id past the end of the string counts as no rights: with a string of 5 letters, id 5
        // reads index 4 and id 6 gets kNoRights. An empty string thus clears all rows.
        const QChar letter =
            position <= letters.size() ? letters[position - 1].toUpper() : kNoRights;
        const int index = comboAt(row)->findData(letter);
        // A letter outside the known range is not found and gives index -1; it is shown as no
        // rights rather than as an empty choice.
        comboAt(row)->setCurrentIndex(index >= 0 ? index : comboAt(row)->findData(kNoRights));
    }
}

// Builds the rights string from the one last set, overwriting just the positions that have a row.
// Taking the rows alone would lose the letters of the separators left out by setObjects().
QString RightsEditor::letters() const
{
    // The string must reach the highest id shown: with 5 letters held and ids up to 8 it becomes 8
    // long, and positions 6 to 8 start as kNoRights before the rows are written in.
    int length = int(m_letters.size());
    for (const RightsObject& o : m_objects)
        length = std::max(length, o.id);
    QString result = m_letters.leftJustified(length, kNoRights, true);
    for (int row = 0; row < m_objects.size(); ++row)
        result[m_objects[row].id - 1] = comboAt(row)->currentData().toChar();
    // The result is cut to the full length of a rights string, so anything beyond that is dropped.
    return result.left(kRightsStringLength);
}

// Lets a single letter typed on the table choose the rights of the current row, in either case.
// Keys it has no use for are handed back to the table by returning false, so arrows and the like
// still work.
bool RightsEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_table || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text().toUpper();
    const int row = m_table->currentRow();
    // Arrow and function keys have no text, and no row may be chosen yet. Shift is let through for
    // capitals, while Ctrl or Alt with a letter stays a shortcut.
    if (text.size() != 1 || row < 0 || (key->modifiers() & ~Qt::ShiftModifier) != 0)
        return false;
    const int index = comboAt(row)->findData(text[0]);
    if (index < 0)
        return false;
    comboAt(row)->setCurrentIndex(index);
    // Stops the key here; the table would otherwise take it for a search and move to another row.
    return true;
}

// Changes the rows shown and nothing else; m_letters stays, so separators keep their letters, and
// nothing is stored until the window saves.
void RightsEditor::setAll(QChar letter)
{
    for (int row = 0; row < m_objects.size(); ++row)
        comboAt(row)->setCurrentIndex(comboAt(row)->findData(letter));
}

// ---- Users and groups windows ----

RightsHolderWindow::RightsHolderWindow(Login& login, QWidget* parent, const QString& name,
                                       const QString& title, const QString& listName)
    : QDialog(parent), m_login(login), m_list(new QListWidget(this))
{
    // Only the list exists after this constructor. The derived class must call layOut() before it
    // uses m_rights or m_message, and so before change().
    setObjectName(name);
    setWindowTitle(titled(login, title));
    m_list->setObjectName(listName);
}

// Finishes the window around the form of the derived class: list on the left, form and rights
// editor on the right at three times its share of the width, message and buttons below.
void RightsHolderWindow::layOut(QFormLayout* form, const QSize& size)
{
    m_rights = new RightsEditor(this);
    m_message = messageLine(this);
    QPushButton* newEntry = button(this, QStringLiteral("cmd_New"), QStringLiteral("&New"));
    QPushButton* save = button(this, QStringLiteral("cmd_Save"), QStringLiteral("&Save"));
    QPushButton* remove = button(this, QStringLiteral("cmd_Delete"), QStringLiteral("&Delete"));
    QPushButton* close = button(this, QStringLiteral("cmd_Close"), QStringLiteral("&Close"));

    auto* right = new QVBoxLayout;
    right->addLayout(form);
    right->addWidget(m_rights, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(m_list, 1);
    top->addLayout(right, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_message, 1);
    for (QPushButton* b : {newEntry, save, remove, close})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    resize(size);

    // The local buttons bear the names of the methods, hence the this-> in the lambdas. They run
    // on a click, when the derived object is complete, and so reach its own versions.
    connect(newEntry, &QPushButton::clicked, this, [this] { this->newEntry(); });
    connect(save, &QPushButton::clicked, this, [this] { this->save(); });
    connect(remove, &QPushButton::clicked, this, [this] { this->remove(); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    // When the objects cannot be read the window still opens, with an empty rights table and the
    // reason in the message line.
    try {
        m_rights->setObjects(readRightsObjects(m_login.Connection()));
    } catch (const db::Error& e) {
        showLine(m_message, e.message());
    }
}

// Runs one step against the database on behalf of both windows, for reading as well as writing. A
// db::Error becomes a message and false, and the caller then leaves its fields alone; after false
// a step's assignments may not have happened.
bool RightsHolderWindow::change(const std::function<void(db::Connection&)>& step)
{
    try {
        db::Connection c = m_login.Connection();
        step(c);
        return true;
    } catch (const db::Error& e) {
        showLine(m_message, e.message());
        return false;
    }
}

// Closing the question without choosing Yes counts as a refusal.
bool RightsHolderWindow::confirmed(const QString& question) const
{
    return ui::showMessage(question, ui::Buttons::YesNo, ui::Icon::Question, m_login.appTitle()) ==
           ui::Answer::Yes;
}

UsersWindow::UsersWindow(Login& login, QWidget* parent)
    : RightsHolderWindow(login, parent, QStringLiteral("frmUsers"),
                         QStringLiteral("Users Management"), QStringLiteral("lst_Users"))
{
    m_code = lineEdit(this, QStringLiteral("txt_UserCode"), 10);
    // The code is the key under which the user is saved, so it comes from the chosen user or from
    // nextUserCode() and cannot be typed.
    m_code->setReadOnly(true);
    m_name = lineEdit(this, QStringLiteral("txt_UserName"), 50);
    m_group = new QComboBox(this);
    m_group->setObjectName(QStringLiteral("Cbo_Group"));
    QPushButton* groupRights =
        button(this, QStringLiteral("cmd_GroupRights"), QStringLiteral("Take the &Group's Rights"));
    m_password = lineEdit(this, QStringLiteral("txt_Password"), 128, true);
    m_password->setPlaceholderText(QStringLiteral("empty keeps the present password"));
    m_confirm = lineEdit(this, QStringLiteral("txt_ConfirmPassword"), 128, true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("User code:"), m_code);
    form->addRow(QStringLiteral("&User name:"), m_name);
    auto* groupRow = new QHBoxLayout;
    groupRow->addWidget(m_group, 1);
    groupRow->addWidget(groupRights);
    form->addRow(QStringLiteral("Group:"), groupRow);
    form->addRow(QStringLiteral("&Password:"), m_password);
    form->addRow(QStringLiteral("Password aga&in:"), m_confirm);
    layOut(form, QSize(820, 600));

    connect(m_list, &QListWidget::currentRowChanged, this, &UsersWindow::showUser);
    connect(groupRights, &QPushButton::clicked, this, &UsersWindow::takeGroupRights);

    // Needs the message line made by layOut(). If the read fails, m_groups stays empty and the
    // choice below offers no group at all.
    change([this](db::Connection& c) { m_groups = groups(c); });
    // Stands at index 0, with 0 as its id; showUser() and newEntry() rely on that place.
    m_group->addItem(QStringLiteral("(no group)"), 0);
    for (const Group& g : m_groups)
        m_group->addItem(g.name, g.id);
    // The window opens on the user who is logged in.
    reload(m_login.UserCode());
}

// Reads the users again and chooses the one with the given code, or the first when none has it.
// With codes 1, 4 and 7 and code 4 asked for, row 1 is chosen.
void UsersWindow::reload(int selectCode)
{
    change([this](db::Connection& c) { m_users = users(c); });
    // Clearing and filling the list would call showUser() for passing rows, against an m_users
    // that the list does not match yet. With the signals held back, the user is shown once, by the
    // call at the end.
    const QSignalBlocker block(m_list);
    m_list->clear();
    int select = 0;
    for (int i = 0; i < m_users.size(); ++i) {
        m_list->addItem(QStringLiteral("%1 - %2").arg(m_users[i].code).arg(m_users[i].name));
        if (m_users[i].code == selectCode)
            select = i;
    }
    m_list->setCurrentRow(select);
    showUser(select);
}

void UsersWindow::showUser(int row)
{
    // Row -1, or row 0 of an empty list, has no user to show, so the form is made ready for a new
    // one.
    if (row < 0 || row >= m_users.size())
        return newEntry();
    const User& u = m_users[row];
    m_code->setText(QString::number(u.code));
    m_name->setText(u.name);
    // A group id that is not in the list gives -1, which becomes index 0, "(no group)".
    m_group->setCurrentIndex(std::max(0, m_group->findData(u.groupId)));
    // The stored password is not shown; empty boxes mean that saving leaves it as it is.
    m_password->clear();
    m_confirm->clear();
    m_rights->setLetters(u.letters);
}

void UsersWindow::newEntry()
{
    // The next code is fetched before anything is cleared, so that after a failed read the user
    // shown stays whole.
    if (!change([this](db::Connection& c) { m_code->setText(QString::number(nextUserCode(c))); }))
        return;
    // Setting the row to -1 would otherwise signal showUser(), which calls this method again for
    // such a row.
    const QSignalBlocker block(m_list);
    m_list->clearSelection();
    m_list->setCurrentRow(-1);
    m_name->clear();
    m_group->setCurrentIndex(0);
    m_password->clear();
    m_confirm->clear();
    m_rights->setLetters(QString());
    m_message->clear();
    m_name->setFocus();
}

// Saves what the form shows, for a new user and a known one alike; the code in m_code tells which.
// The repetition is compared first, since saveUser() is given a single password.
void UsersWindow::save()
{
    if (m_password->text() != m_confirm->text()) {
        showLine(m_message, QStringLiteral("The password and its repetition differ."));
        m_password->setFocus();
        return;
    }
    User user;
    user.code = m_code->text().toInt();
    user.name = m_name->text();
    user.groupId = m_group->currentData().toInt();
    // Takes the whole rights string, with the letters of objects that have no row.
    user.letters = m_rights->letters();
    if (!change([&](db::Connection& c) { saveUser(c, user, m_password->text()); }))
        return;
    // Reads the list anew so that a new or renamed user appears in it, and shows the saved user
    // again, which also empties the password boxes.
    reload(user.code);
    showLine(m_message, QStringLiteral("The user \"%1\" is saved.").arg(user.name.trimmed()), true);
}

void UsersWindow::remove()
{
    const int code = m_code->text().toInt();
    const int row = m_list->currentRow();
    // A new entry has no current row, so there is nothing to delete. The codes must agree as well,
    // so that the user named in the question is the one deleted.
    if (row < 0 || row >= m_users.size() || m_users[row].code != code)
        return;
    if (!confirmed(QStringLiteral("Delete the user \"%1\"?").arg(m_users[row].name)))
        return;
    if (!change([code](db::Connection& c) { deleteUser(c, code); }))
        return;
    // Cleared before reload(), so that an error from reading the list again stays to be seen.
    m_message->clear();
    reload(m_login.UserCode());
}

// Copies the rights of the chosen group into the editor, where they can still be altered; they are
// stored with the user on Save. Choosing a group does not by itself change the rights.
void UsersWindow::takeGroupRights()
{
    const int id = m_group->currentData().toInt();
    for (const Group& g : m_groups)
        if (g.id == id)
            return m_rights->setLetters(g.letters);
    // Reached when no group has the chosen id, as for "(no group)".
    showLine(m_message, QStringLiteral("Choose a group first."));
}

GroupsWindow::GroupsWindow(Login& login, QWidget* parent)
    : RightsHolderWindow(login, parent, QStringLiteral("frmGroups"),
                         QStringLiteral("Group Management"), QStringLiteral("lst_Groups"))
{
    m_name = lineEdit(this, QStringLiteral("txt_GroupName"), 50);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Group name:"), m_name);
    layOut(form, QSize(760, 560));
    connect(m_list, &QListWidget::currentRowChanged, this, &GroupsWindow::showGroup);
    // No particular group is wanted, so the first one is shown, or an empty form when there are
    // none.
    reload(0);
}

void GroupsWindow::reload(int selectId)
{
    change([this](db::Connection& c) { m_groups = groups(c); });
    const QSignalBlocker block(m_list);
    m_list->clear();
    // An empty list gives -1, which showGroup() takes as a new entry. Otherwise the first group
    // stands until one with the wanted id is found.
    int select = m_groups.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_groups.size(); ++i) {
        m_list->addItem(m_groups[i].name);
        if (m_groups[i].id == selectId)
            select = i;
    }
    m_list->setCurrentRow(select);
    showGroup(select);
}

void GroupsWindow::showGroup(int row)
{
    if (row < 0 || row >= m_groups.size())
        return newEntry();
    m_currentId = m_groups[row].id;
    m_name->setText(m_groups[row].name);
    m_rights->setLetters(m_groups[row].letters);
}

// An id of 0 in m_currentId marks a group not stored yet; save() passes it on and remove() does
// nothing for it.
void GroupsWindow::newEntry()
{
    // Keeps the change of row from calling showGroup(), which would come back here for row -1.
    const QSignalBlocker block(m_list);
    m_list->setCurrentRow(-1);
    m_currentId = 0;
    m_name->clear();
    m_rights->setLetters(QString());
    m_name->setFocus();
}

void GroupsWindow::save()
{
    Group group{m_currentId, m_name->text(), m_rights->letters()};
    // saveGroup() returns the group's id, which is put back into the local group so that reload()
    // can choose a group that had none before.
    if (!change([&group](db::Connection& c) { group.id = saveGroup(c, group); }))
        return;
    reload(group.id);
    showLine(m_message, QStringLiteral("The group \"%1\" is saved.").arg(group.name.trimmed()),
             true);
}

void GroupsWindow::remove()
{
    if (m_currentId == 0)
        return;
    if (!confirmed(QStringLiteral("Delete the group \"%1\"? Its users keep their rights.")
                       .arg(m_name->text())))
        return;
    if (!change([this](db::Connection& c) { deleteGroup(c, m_currentId); }))
        return;
    // As with users, the old message goes before the list is read again, so that a new error is
    // not wiped out.
    m_message->clear();
    reload(0);
}

} // namespace login

#include "app/CommandLine.h"
#include "app/Unit1.h"
#include "app/platform/Application.h"
#include "communal/FileWriting.h"

int main(int argc, char** argv) {
    if (const std::optional<int> answered = AnswerCommandLine(argc, argv))
        return *answered;
    RemoveTemporaryFilesOnSignals();
    TApplication application(argc, argv);
    TForm1 form;
    Form1 = &form;
    form.show();
    return application.exec();
}

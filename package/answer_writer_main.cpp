// declared_answer_writer SUBMISSIONS SOLUTIONS_DIR: prints the program of the solution that
// writes the jury answers (SOLUTIONS_DIR/NAME, or SOLUTIONS_DIR/NAME.py for a Python one), as the
// runner reads submissions.yaml. The build takes the writer from here, so that the file has one
// reader. Exit codes: 0 printed; 1 the declarations are at fault or name no writer (one line on
// standard error); 2 bad arguments.
#include <filesystem>
#include <iostream>

#include "package/declarations.h"
#include "package/messages.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: declared_answer_writer SUBMISSIONS_YAML SOLUTIONS_DIR\n";
        return 2;
    }
    const std::string submissions = argv[1];
    const std::filesystem::path programs = argv[2];
    try {
        const std::vector<package::SolutionDeclaration> declarations =
            package::loadSubmissions(submissions);
        const package::SolutionDeclaration* writer = package::answerWriterOf(declarations);
        if (!writer) {
            std::cerr << package::messages::noAnswerWriter(submissions) << "\n";
            return 1;
        }
        const std::filesystem::path python = programs / (writer->name + ".py");
        std::cout << (std::filesystem::exists(python) ? python : programs / writer->name).string()
                  << "\n";
        return 0;
    } catch (const package::DeclarationError& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
}

// Runs the resource compiler on scripts written into a temporary folder, the
// way the build runs it, and collects what it wrote.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace pmrc_test {

// The build puts the tools beside the folder of the test programs; PMRC
// names another compiler.
inline std::string PmrcPath()
{
    if (const char* path = std::getenv("PMRC")) return path;
    const QFileInfo self(QFile::symLinkTarget("/proc/self/exe"));
    return QDir(self.absolutePath()).filePath("../tools-bin/pmrc").toStdString();
}

struct PmrcResult {
    int exitCode = -1;
    std::string output;                // standard output
    std::string errors;                // standard error
    std::vector<unsigned char> blob;   // the -b output, empty if none was written
    std::string depfile;               // the -d output
    bool outputWritten = false;
};

class PmrcRun {
public:
    PmrcRun() { EXPECT_TRUE(folder_.isValid()); }

    std::string Path(const std::string& name) const
    {
        return folder_.filePath(QString::fromStdString(name)).toStdString();
    }

    void AddFile(const std::string& name, const std::string& contents) const
    {
        const QString path = QString::fromStdString(Path(name));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents.data(), static_cast<qint64>(contents.size()));
    }

    // Compiles name with -b and -d into the folder, from within the folder.
    PmrcResult Compile(const std::string& name, const std::vector<std::string>& extraArguments = {}) const
    {
        QStringList arguments{"-b", QString::fromStdString(Path("out.bin")), "-d",
                              QString::fromStdString(Path("out.d"))};
        for (const std::string& argument : extraArguments) arguments << QString::fromStdString(argument);
        arguments << QString::fromStdString(Path(name));
        return Run(arguments);
    }

    PmrcResult Run(const QStringList& arguments) const
    {
        QProcess process;
        process.setWorkingDirectory(folder_.path());
        process.start(QString::fromStdString(PmrcPath()), arguments);
        PmrcResult result;
        if (!process.waitForFinished(60000)) {
            ADD_FAILURE() << "pmrc did not run: " << PmrcPath();
            return result;
        }
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.output = process.readAllStandardOutput().toStdString();
        result.errors = process.readAllStandardError().toStdString();
        QFile blob(QString::fromStdString(Path("out.bin")));
        if (blob.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = blob.readAll();
            result.blob.assign(bytes.begin(), bytes.end());
            result.outputWritten = true;
        }
        QFile depfile(QString::fromStdString(Path("out.d")));
        if (depfile.open(QIODevice::ReadOnly)) result.depfile = depfile.readAll().toStdString();
        return result;
    }

private:
    QTemporaryDir folder_;
};

}  // namespace pmrc_test

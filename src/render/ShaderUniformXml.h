// Shader uniforms given by XML elements (material libraries, screen effects):
// the attributes R or X, G or Y, B or Z, A or W give components 1 to 4; the
// highest one given sets the uniform's size, and none sets nothing.
#pragma once

#include <string>

class TShaderProgramObject;
class TXmlElement;

enum class TUniformKind { Float, Integer };

// Sets the uniform named by the element's "Name" on the program, which must be
// in use. Both letters of one component stop the load with an EEngineError
// that begins with owner ("TShaderMat.Create") and names the file and element.
void SetUniformFromXml(TShaderProgramObject& program, const TXmlElement& uniform, TUniformKind kind,
                       const std::string& owner);

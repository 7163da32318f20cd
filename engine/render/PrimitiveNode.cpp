#include "engine/render/PrimitiveNode.h"

namespace vex {

MaterialPtr DefaultMaterial() {
    static MaterialPtr material;
    // Made again when the shader library changes (a new app in the same process).
    if (!material || !material->Valid() ||
        (ShaderLibrary::Global() && material->GetShader() != ShaderLibrary::Global()->Find("Vex/Standard"))) {
        material = Material::Create("Vex/Standard");
        material->name = "Default";
        material->SetFloat("_Smoothness", 0.3f);
    }
    return material;
}

MeshRenderer* CreatePrimitive(Scene& scene, PrimitiveShape shape, std::string name, Node* parent, MaterialPtr material) {
    Node* node = scene.CreateNode(std::move(name), parent);
    return node->AddComponent<MeshRenderer>(PrimitiveMesh(shape), material ? std::move(material) : DefaultMaterial());
}

}  // namespace vex
